#pragma once
// Hands a document or web address to the desktop's default handler for it.
#include <QString>
#include <functional>

// Why an address was not shown.
struct OpenFailure {
    enum Kind {
        NoProgram,     // nothing on the computer could take it
        ProgramFailed, // a web browser is there, but it (or the opener) did not start
    };
    Kind kind = NoProgram;
    // The last lines the opener and what it started wrote to their error
    // output, such as a browser's own reason; empty when they said nothing.
    QString output;
};

class TMisc {
public:
    TMisc() = delete;
    // No shell is involved, so no character of the address can run a command.
    // Returns at once; whenItFails runs later, from the event loop, when the
    // address could not be shown (no opener, no browser, a browser that did
    // not start, no such file).
    static void Open(const QString &sCommand, std::function<void(const OpenFailure &)> whenItFails = {});

    // On desktops that follow the freedesktop.org rules the address goes to
    // this program, whose exit status says whether a handler took it.
    static QString opener;

    // Whether a web browser is installed: the programs the BROWSER variable
    // lists, or the system's default browser (Debian's x-www-browser).
    static bool webBrowserInstalled();
};
