#pragma once
// Office documents are converted by programs that can take a while: the
// conversion runs on a thread of its own while the window shows a progress
// box with Cancel, so the window never freezes.
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

#include "session/Session.h"

namespace lv {

namespace platform {
class TSystemOfficeConverter;
}

class TBackgroundConverter : public TOfficeConverter {
  public:
    TBackgroundConverter(const std::string& language, QWidget* owner);
    ~TBackgroundConverter() override;

    std::vector<TConverterFilter> ImportFilters() const override;
    // Blocks the caller (with a running event loop and a progress box) until
    // the conversion ends or the user cancels it; a cancelled one fails.
    bool ImportToRtf(int converterNumber, const std::string& source,
                     const std::string& rtfTarget) override;

  private:
    std::unique_ptr<platform::TSystemOfficeConverter> Converter;
    std::string Language;
    QPointer<QWidget> Owner;
    std::atomic<bool> Cancel{false};
};

} // namespace lv
