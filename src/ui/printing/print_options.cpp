/*
 * Keeps the print choices between runs. Range, date style and category totals go to the program's
 * settings and hold for every ledger, while the page title belongs to one ledger and is stored in
 * its own data. Titles still found in the settings under the ledger's path are read as a fallback
 * and removed once the ledger has taken a title over.
 */
#include "ui/printing/print_options.h"

#include "commands/ledger_document.h"
#include "ui/common/settings.h"

#include <QFileInfo>

namespace pokori {

namespace {

const QString NoFileTitle = QStringLiteral("おこづかい帳");
const QString LedgerSuffix = QStringLiteral(".m&m");
// Where the ledger's own data keeps its page title.
const QString PageTitleItem = QStringLiteral("pageTitle");

// The absolute path, so that a file reached by a relative path finds the same entry.
QString titleKeyOf(const QString &ledgerPath) { return QFileInfo(ledgerPath).absoluteFilePath(); }

} // namespace

// The title is not filled in here; loadPageTitle supplies it, as it depends on the ledger.
PrintOptions loadPrintOptions()
{
    const Settings &settings = Settings::instance();
    const PrintRange range = settings.printRange();
    PrintOptions options;
    options.wholeLedger = range.wholeLedger;
    options.from = range.from;
    options.to = range.to;
    options.dateStyle = settings.dateStyle();
    options.categoryTotals = settings.printCategoryTotals();
    return options;
}

void savePrintOptions(const PrintOptions &options)
{
    Settings &settings = Settings::instance();
    settings.setPrintRange({options.wholeLedger, options.from, options.to});
    settings.setDateStyle(options.dateStyle);
    settings.setPrintCategoryTotals(options.categoryTotals);
}

QString defaultPageTitle(const QString &ledgerPath)
{
    if (ledgerPath.isEmpty())
        return NoFileTitle;
    QString name = QFileInfo(ledgerPath).fileName();
    // "2024.M&M" becomes "2024", but a file named just ".m&m" keeps its name, as the title would
    // be empty otherwise.
    if (name.endsWith(LedgerSuffix, Qt::CaseInsensitive) && name.size() > LedgerSuffix.size())
        name.chop(LedgerSuffix.size());
    return name;
}

QString loadPageTitle(const LedgerDocument &ledger)
{
    const QString ledgerPath = ledger.currentFile().value_or(QString());
    // A title of blanks only counts as none, here and in the settings below.
    const QString kept = ledger.ledgerValue(PageTitleItem).toString().trimmed();
    if (!kept.isEmpty())
        return kept;
    if (!ledgerPath.isEmpty()) {
        const QString title =
            Settings::instance().pageTitles().value(titleKeyOf(ledgerPath)).trimmed();
        if (!title.isEmpty())
            return title;
    }
    return defaultPageTitle(ledgerPath);
}

void savePageTitle(LedgerDocument &ledger, const QString &title)
{
    const QString ledgerPath = ledger.currentFile().value_or(QString());
    const QString chosen = title.trimmed();
    // The default is stored as null rather than as text, so the title keeps following the file's
    // name when that changes.
    const bool isDefault = chosen.isEmpty() || chosen == defaultPageTitle(ledgerPath);
    const bool kept =
        ledger.setLedgerValue(PageTitleItem, isDefault ? QJsonValue() : QJsonValue(chosen));
    // A title the settings kept for the file now lives with the ledger: once
    // that is written, the settings let go of it.
    if (kept && !ledgerPath.isEmpty()) {
        Settings &settings = Settings::instance();
        QMap<QString, QString> titles = settings.pageTitles();
        if (titles.remove(titleKeyOf(ledgerPath)) > 0)
            settings.setPageTitles(titles);
    }
}

} // namespace pokori
