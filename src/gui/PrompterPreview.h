#pragma once
// What an external prompter display would show while the song plays: the
// prompter stream of the open song decoded, its lines, and the cursor moving
// over them as the cursor commands fall due. The player's position is read
// with a timer; nothing here changes the song.
#include <QWidget>
#include <cstdint>
#include <functional>

#include "session/Session.h"

class QLabel;
class QTimer;

namespace lv {

class TPrompterScreen;

class TPrompterPreviewForm : public QWidget {
    Q_OBJECT
  public:
    TPrompterPreviewForm(TSession& session, QWidget* parent = nullptr);

    // Decodes the song's stream again (after an open or a lyric change).
    void Refresh();
    // Shows the display as it stands at a song position in ms.
    void ShowPosition(std::int32_t ms);
    // Where the position comes from (the player's unless replaced); a
    // negative value leaves the display as it is.
    std::function<std::int32_t()> PositionSource;

    // The display's state, for tests and the status line.
    bool HasStream() const { return Stream.HasSignature && Stream.HeaderComplete; }
    int LineCount() const;
    QString LineText(int line) const;
    int CursorLine() const { return Line; }
    int CursorColumn() const { return Column; }
    std::int32_t ShownMs() const { return Ms; }

  protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    void Poll();
    void Update();

    TSession& Session;
    TPrompterStreamView Stream;
    QStringList Lines;
    int Line = 0;
    int Column = 0;
    std::int32_t Ms = 0;
    QTimer* Timer = nullptr;
    TPrompterScreen* Screen = nullptr;
    QLabel* Status = nullptr;
};

} // namespace lv
