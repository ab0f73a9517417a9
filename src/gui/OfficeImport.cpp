/*
 * Runs an office document import on a worker thread while the calling thread waits in a local
 * event loop that polls every 20 ms. A progress dialog appears only if the conversion takes longer
 * than 300 ms. Its Cancel button sets a flag that the converter reads through a pointer. The
 * result is true only if the conversion succeeded and was not cancelled.
 */
#include "gui/OfficeImport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <thread>

#include "gui/GuiTexts.h"
#include "platform/Converter.h"

namespace lv {

TBackgroundConverter::TBackgroundConverter(const std::string& language, QWidget* owner)
    : Converter(std::make_unique<platform::TSystemOfficeConverter>(language)), Language(language),
      Owner(owner) {
    // The converter reads this member through the pointer. Both are members of this object, so the
    // flag lives as long as the converter.
    Converter->Cancel = &Cancel;
}

TBackgroundConverter::~TBackgroundConverter() = default;

std::vector<TConverterFilter> TBackgroundConverter::ImportFilters() const {
    return Converter->ImportFilters();
}

bool TBackgroundConverter::ImportToRtf(int converterNumber, const std::string& source,
                                       const std::string& rtfTarget) {
    Cancel = false;
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread worker([&] {
        ok = Converter->ImportToRtf(converterNumber, source, rtfTarget);
        done = true;
    });
    QProgressDialog progress(QString::fromStdString(Tr(Language, gui::kConverting)),
                             QString::fromStdString(Tr(Language, gui::kButtonCancel)), 0, 0,
                             Owner.data());
    progress.setObjectName("pb");
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.cancel(); // no box for a conversion that ends at once
    // Connected only after the cancel() call above, so that call does not set Cancel.
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { Cancel = true; });
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    // A conversion done within 300 ms quits the loop before any box is shown; a longer one shows
    // the box once, then keeps polling until the worker is done.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done) {
            loop.quit();
        } else if (!shown && clock.elapsed() > 300) {
            shown = true;
            // reset() clears the cancelled state left by the earlier cancel() before the box is
            // shown.
            progress.reset();
            progress.show();
        }
    });
    poll.start(20);
    loop.exec();
    worker.join();
    progress.hide();
    // Cancel is read after the join, so a cancelled import reports failure even if the converter
    // itself returned true.
    return ok && !Cancel;
}

} // namespace lv
