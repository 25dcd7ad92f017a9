// Asks the desktop to open a web address with the user's default program for it. The windows
// reach the desktop only through here, so tests can put a recorder in its place.
#pragma once

#include <QString>

class TShell {
public:
    virtual ~TShell() = default;
    // Hands the address on and returns; the result is not looked at.
    virtual void open(const QString &address) = 0;
};

// The desktop's own, unless a test has put another in its place.
TShell &shell();
void set_shell(TShell *replacement);

// The distributor's web address, fixed when the program is built.
QString web_address();
