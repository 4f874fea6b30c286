#include "ui/printing/print_options.h"

#include "ui/common/settings.h"

#include <QFileInfo>

namespace pokori {

namespace {

const QString NoFileTitle = QStringLiteral("おこづかい帳");
const QString LedgerSuffix = QStringLiteral(".m&m");

QString titleKeyOf(const QString &ledgerPath) { return QFileInfo(ledgerPath).absoluteFilePath(); }

} // namespace

PrintOptions loadPrintOptions()
{
    const Settings &settings = Settings::instance();
    const PrintRange range = settings.printRange();
    PrintOptions options;
    options.wholeLedger = range.wholeLedger;
    options.from = range.from;
    options.to = range.to;
    options.dateStyle = settings.dateStyle();
    return options;
}

void savePrintOptions(const PrintOptions &options)
{
    Settings &settings = Settings::instance();
    settings.setPrintRange({options.wholeLedger, options.from, options.to});
    settings.setDateStyle(options.dateStyle);
}

QString defaultPageTitle(const QString &ledgerPath)
{
    if (ledgerPath.isEmpty())
        return NoFileTitle;
    QString name = QFileInfo(ledgerPath).fileName();
    if (name.endsWith(LedgerSuffix, Qt::CaseInsensitive) && name.size() > LedgerSuffix.size())
        name.chop(LedgerSuffix.size());
    return name;
}

QString loadPageTitle(const QString &ledgerPath)
{
    if (!ledgerPath.isEmpty()) {
        const QString title =
            Settings::instance().pageTitles().value(titleKeyOf(ledgerPath)).trimmed();
        if (!title.isEmpty())
            return title;
    }
    return defaultPageTitle(ledgerPath);
}

void savePageTitle(const QString &ledgerPath, const QString &title)
{
    if (ledgerPath.isEmpty())
        return;
    Settings &settings = Settings::instance();
    QMap<QString, QString> titles = settings.pageTitles();
    const QString chosen = title.trimmed();
    if (chosen.isEmpty() || chosen == defaultPageTitle(ledgerPath))
        titles.remove(titleKeyOf(ledgerPath));
    else
        titles.insert(titleKeyOf(ledgerPath), chosen);
    settings.setPageTitles(titles);
}

} // namespace pokori
