#pragma once
// Hands a document or web address to the desktop's default handler for it.
#include <QString>
#include <functional>

class TMisc {
public:
    TMisc() = delete;
    // No shell is involved, so no character of the address can run a command.
    // Returns at once; whenItFails runs later, from the event loop, when no
    // handler could take the address (no opener, no browser, no such file).
    static void Open(const QString &sCommand, std::function<void()> whenItFails = {});

    // On desktops that follow the freedesktop.org rules the address goes to
    // this program, whose exit status says whether a handler took it.
    static QString opener;
};
