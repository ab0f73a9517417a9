#pragma once
// A menu item's caption as the user reads it: the "&" that marks its access
// key is not part of the words.
#include <QAction>
#include <QString>

namespace lvtest {

inline QString WithoutAccessKey(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&x" shows x (underlined), "&&" shows one "&".
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

inline QString Caption(const QAction* action) {
    return WithoutAccessKey(action->text());
}

} // namespace lvtest
