/*
 * Each call of shell() picks the replacement if one is set, else the desktop's own opener.
 */
#include "shell.h"

#include "config.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class TDesktopShell : public TShell {
public:
    void open(const QString &address) override { QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode)); }
};

TShell *current = nullptr;

} // namespace

TShell &shell()
{
    static TDesktopShell desktop;
    return current ? *current : desktop;
}

void set_shell(TShell *replacement)
{
    // Not owned here; null brings the desktop's own back.
    current = replacement;
}

QString web_address()
{
    return QStringLiteral(ORVANEL_WEB_ADDRESS);
}
