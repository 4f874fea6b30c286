/*
 * Keeps the print choices between runs in one QSettings store and turns them into text and back.
 * The date style has its own load and save, which the print options pair calls, so both ways use
 * the same key. Page titles go by ledger file and are stored apart: loadPrintOptions leaves the
 * title empty, and the caller fills it from loadPageTitle.
 */
#include "ui/printing/print_options.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>

namespace pokori {

namespace {

// Named explicitly, so the file is the same whatever the application object says.
const QString Organization = QStringLiteral("pokori");
const QString Application = QStringLiteral("pokori");

const QString DateStyleKey = QStringLiteral("print/dateStyle");
const QString RangeKey = QStringLiteral("print/range");
const QString FromKey = QStringLiteral("print/from");
const QString ToKey = QStringLiteral("print/to");
// One map from a ledger's full path to its title: a path's "/" would make
// groups of a settings key.
const QString TitlesKey = QStringLiteral("print/titles");
const QString NoFileTitle = QStringLiteral("おこづかい帳");
const QString LedgerSuffix = QStringLiteral(".m&m");

// The absolute path gives one key to a file however its path is spelt relative to the working
// directory.
QString titleKeyOf(const QString &ledgerPath) { return QFileInfo(ledgerPath).absoluteFilePath(); }

QString monthText(YearMonth m)
{
    return QStringLiteral("%1/%2")
        .arg(m.year, 4, 10, QLatin1Char('0'))
        .arg(m.month, 2, 10, QLatin1Char('0'));
}

// "2026/04" as saved; anything else reads as no month.
YearMonth monthFromText(const QString &text)
{
    // yearMonthOf is given a whole date, so a first day is added: "2026/04" goes in as
    // "2026/04/01".
    return yearMonthOf(text + QStringLiteral("/01")).value_or(YearMonth{});
}

} // namespace

DateStyle loadDateStyle()
{
    const QSettings s(Organization, Application);
    // A missing or unknown value means Gregorian, so a first run needs nothing stored.
    return s.value(DateStyleKey).toString() == u"japaneseEra" ? DateStyle::JapaneseEra
                                                              : DateStyle::Gregorian;
}

void saveDateStyle(DateStyle style)
{
    QSettings s(Organization, Application);
    s.setValue(DateStyleKey, style == DateStyle::JapaneseEra ? QStringLiteral("japaneseEra")
                                                             : QStringLiteral("gregorian"));
}

PrintOptions loadPrintOptions()
{
    PrintOptions options;
    const QSettings s(Organization, Application);
    // Compared with "months" and not with "all", so a missing or unknown value prints the whole
    // ledger.
    options.wholeLedger = s.value(RangeKey).toString() != u"months";
    options.from = monthFromText(s.value(FromKey).toString());
    options.to = monthFromText(s.value(ToKey).toString());
    options.dateStyle = loadDateStyle();
    return options;
}

void savePrintOptions(const PrintOptions &options)
{
    {
        // The block ends this QSettings before saveDateStyle opens its own on the same store.
        QSettings s(Organization, Application);
        s.setValue(RangeKey,
                   options.wholeLedger ? QStringLiteral("all") : QStringLiteral("months"));
        s.setValue(FromKey, monthText(options.from));
        s.setValue(ToKey, monthText(options.to));
    }
    saveDateStyle(options.dateStyle);
}

QString defaultPageTitle(const QString &ledgerPath)
{
    if (ledgerPath.isEmpty())
        return NoFileTitle;
    QString name = QFileInfo(ledgerPath).fileName();
    // The size test keeps a file named just ".m&m" from getting an empty title; "Budget.M&M" gives
    // "Budget".
    if (name.endsWith(LedgerSuffix, Qt::CaseInsensitive) && name.size() > LedgerSuffix.size())
        name.chop(LedgerSuffix.size());
    return name;
}

QString loadPageTitle(const QString &ledgerPath)
{
    if (!ledgerPath.isEmpty()) {
        const QSettings s(Organization, Application);
        const QString title =
            s.value(TitlesKey).toMap().value(titleKeyOf(ledgerPath)).toString().trimmed();
        if (!title.isEmpty())
            return title;
    }
    return defaultPageTitle(ledgerPath);
}

void savePageTitle(const QString &ledgerPath, const QString &title)
{
    if (ledgerPath.isEmpty())
        return;
    QSettings s(Organization, Application);
    QVariantMap titles = s.value(TitlesKey).toMap();
    const QString chosen = title.trimmed();
    // For "2026.m&m" the title "2026" removes the entry, and loadPageTitle then works it out from
    // the file name again.
    if (chosen.isEmpty() || chosen == defaultPageTitle(ledgerPath))
        titles.remove(titleKeyOf(ledgerPath));
    else
        titles.insert(titleKeyOf(ledgerPath), chosen);
    if (titles.isEmpty())
        s.remove(TitlesKey);
    else
        s.setValue(TitlesKey, titles);
}

} // namespace pokori
