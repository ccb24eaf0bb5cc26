#pragma once
// Hands a document or web address to the desktop's default handler for it.
#include <QString>

class TMisc {
public:
    TMisc() = delete;
    // No shell is involved, so no character of the address can run a command.
    // Returns at once; whether a handler was found is not reported.
    static void Open(const QString &sCommand);
};
