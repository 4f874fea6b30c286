/*
 * Reads and writes the user's choices through one QSettings store, turning each into a typed value
 * and back. The getters go through value() or values(), which sync with the file first, and the
 * setters all end in setValue(), which compares, writes and emits changed(). An invalid QVariant
 * means "remove the key", and many setters use it for a default or an empty value. Getters treat
 * missing or unknown contents as the default, so a damaged entry does no more than lose its
 * setting. Only changes made through this object are signalled: what another program wrote is seen
 * at the next read, without a signal.
 */
#include "ui/common/settings.h"

#include <QSettings>
#include <QVariantMap>

#include <algorithm>

namespace pokori {

const QString Settings::DateStyleKey = QStringLiteral("print/dateStyle");
const QString Settings::RecentFilesKey = QStringLiteral("recentFiles");
const QString Settings::RecentFileCountKey = QStringLiteral("recentFileCount");
const QString Settings::OpenLastFileAtStartKey = QStringLiteral("openLastFileAtStart");
const QString Settings::CsvEncodingKey = QStringLiteral("csvEncoding");
const QString Settings::CsvCategoryColumnKey = QStringLiteral("csvExport/categoryColumn");
const QString Settings::CsvFolderKey = QStringLiteral("csvFolder");
const QString Settings::CsvImportFolderKey = QStringLiteral("csvImportFolder");
const QString Settings::PdfFolderKey = QStringLiteral("print/pdfFolder");
const QString Settings::PrintRangeKey = QStringLiteral("print/range");
const QString Settings::PrintFromKey = QStringLiteral("print/from");
const QString Settings::PrintToKey = QStringLiteral("print/to");
const QString Settings::PrintCategoryTotalsKey = QStringLiteral("print/categoryTotals");
const QString Settings::PageTitlesKey = QStringLiteral("print/titles");
const QString Settings::MonthlyTotalsGeometryKey = QStringLiteral("monthlyTotals/geometry");
const QString Settings::MonthlyTotalsSplitterKey = QStringLiteral("monthlyTotals/splitter");
const QString Settings::MonthlyTotalsPageKey = QStringLiteral("monthlyTotals/page");
const QString Settings::CsvImportPreviewSizeKey = QStringLiteral("csvImport/previewSize");
const QString Settings::CsvImportLayoutsKey = QStringLiteral("csvImport/layouts");

namespace {

// The words saved for each choice. Getters test for one of them and take all else as the other
// choice, so changing a word here would make saved settings read as the default.
const QString JapaneseEraValue = QStringLiteral("japaneseEra");
const QString GregorianValue = QStringLiteral("gregorian");
const QString Cp932Value = QStringLiteral("cp932");
const QString Utf8Value = QStringLiteral("utf-8");
const QString WholeLedgerValue = QStringLiteral("all");
const QString MonthsValue = QStringLiteral("months");

QString monthText(YearMonth m)
{
    return QStringLiteral("%1/%2")
        .arg(m.year, 4, 10, QLatin1Char('0'))
        .arg(m.month, 2, 10, QLatin1Char('0'));
}

// "2026/04" as saved; anything else reads as no month.
YearMonth monthFromText(const QString &text)
{
    // A first day is added because yearMonthOf reads a whole date: "2026/04" is passed as
    // "2026/04/01".
    return yearMonthOf(text + QStringLiteral("/01")).value_or(YearMonth{});
}

// For setValue, no value means removing the key, so an empty text is not stored.
QVariant textOrNone(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

// The file is named explicitly, so it is the same whatever the application
// object is called.
Settings::Settings()
    : m_store(new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("pokori"),
                            QStringLiteral("pokori")))
{
}

// Defined here, where QSettings is a complete type, as the scoped pointer needs to delete it; the
// header only declares the class.
Settings::~Settings() = default;

QString Settings::fileName() const { return m_store->fileName(); }

QVariant Settings::value(const QString &key) const
{
    // Another running program may have written the file meanwhile (the recent
    // files are shared); an unchanged file is not read again.
    m_store->sync();
    return m_store->value(key);
}

// Gives one entry for each key, in the order of the keys, invalid for a key not stored, so callers
// may index the result by position.
QVariantList Settings::values(const QStringList &keys) const
{
    m_store->sync();
    QVariantList read;
    read.reserve(keys.size());
    for (const QString &key : keys)
        read.append(m_store->value(key));
    return read;
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    // Brings in what other programs wrote, so that the comparison below is with the file's present
    // contents.
    m_store->sync();
    if (!value.isValid()) {
        // Removing what is not there changes nothing, so it neither writes nor signals.
        if (!m_store->contains(key))
            return;
        m_store->remove(key);
    } else {
        // Values read from the file come back as text, so the old one is converted to the new
        // one's type before comparing. A stored "5" thus equals the number 5, and setting it again
        // stays silent.
        QVariant old = m_store->value(key);
        // A list of one is read back from the file as its one text.
        if (old.isValid() && old.metaType() != value.metaType())
            old.convert(value.metaType());
        if (m_store->contains(key) && old == value)
            return;
        m_store->setValue(key, value);
    }
    // Written at once, as the other programs running read it.
    m_store->sync();
    // Emitted after the write, so a slot that reads the setting gets the new value. A slot that
    // stores the same value again returns early above and starts no loop.
    Q_EMIT changed(key);
}

DateStyle Settings::dateStyle() const
{
    return value(DateStyleKey).toString() == JapaneseEraValue ? DateStyle::JapaneseEra
                                                              : DateStyle::Gregorian;
}

void Settings::setDateStyle(DateStyle style)
{
    setValue(DateStyleKey, style == DateStyle::JapaneseEra ? JapaneseEraValue : GregorianValue);
}

QStringList Settings::recentFiles() const
{
    QStringList list = value(RecentFilesKey).toStringList();
    // A null string equals an empty one here, so this drops every blank entry.
    list.removeAll(QString());
    const int count = recentFileCount();
    // Cut on reading too, since the file may hold more than the count now allows.
    if (list.size() > count)
        list.resize(count);
    return list;
}

void Settings::setRecentFiles(const QStringList &files)
{
    QStringList list = files;
    list.removeAll(QString());
    const int count = recentFileCount();
    if (list.size() > count)
        list.resize(count);
    setValue(RecentFilesKey, list.isEmpty() ? QVariant() : QVariant(list));
}

int Settings::recentFileCount() const
{
    bool ok = false;
    const int count = value(RecentFileCountKey).toInt(&ok);
    // A stored 50 reads as 20 and -1 as 0; a missing key or a text that is no number gives 8.
    return ok ? std::clamp(count, 0, MaxRecentFileCount) : DefaultRecentFileCount;
}

void Settings::setRecentFileCount(int count)
{
    count = std::clamp(count, 0, MaxRecentFileCount);
    // Stored before the list is shortened, because setRecentFiles reads the count back to know
    // where to cut. Going from 8 to 3 with six files stored, it finds 3 and keeps the first three.
    setValue(RecentFileCountKey, count == DefaultRecentFileCount ? QVariant() : QVariant(count));
    // Fewer files kept: the ones beyond are forgotten, not merely hidden.
    const QStringList stored = value(RecentFilesKey).toStringList();
    // Looks at the raw stored list: recentFiles() already cuts to the new count and would hide the
    // surplus.
    if (stored.size() > count)
        setRecentFiles(stored);
}

// Only a plain "true" turns it on: anything else is the default, off.
bool Settings::openLastFileAtStart() const
{
    // A bool set in this run and the text read from the file both become "true" here.
    return value(OpenLastFileAtStartKey).toString() == u"true";
}

void Settings::setOpenLastFileAtStart(bool open)
{
    // Off is stored as no key at all, which the getter reads as off.
    setValue(OpenLastFileAtStartKey, open ? QVariant(true) : QVariant());
}

CsvEncoding Settings::csvEncoding() const
{
    return value(CsvEncodingKey).toString() == Cp932Value ? CsvEncoding::Cp932
                                                          : CsvEncoding::Utf8WithBom;
}

void Settings::setCsvEncoding(CsvEncoding encoding)
{
    setValue(CsvEncodingKey, encoding == CsvEncoding::Cp932 ? Cp932Value : Utf8Value);
}

// Only a plain "true" turns these on: anything else is the default, off.
bool Settings::csvCategoryColumn() const
{
    return value(CsvCategoryColumnKey).toString() == u"true";
}

void Settings::setCsvCategoryColumn(bool on)
{
    setValue(CsvCategoryColumnKey, on ? QVariant(true) : QVariant());
}

bool Settings::printCategoryTotals() const
{
    return value(PrintCategoryTotalsKey).toString() == u"true";
}

void Settings::setPrintCategoryTotals(bool on)
{
    setValue(PrintCategoryTotalsKey, on ? QVariant(true) : QVariant());
}

QString Settings::csvFolder() const { return value(CsvFolderKey).toString(); }

void Settings::setCsvFolder(const QString &folder) { setValue(CsvFolderKey, textOrNone(folder)); }

QString Settings::csvImportFolder() const { return value(CsvImportFolderKey).toString(); }

void Settings::setCsvImportFolder(const QString &folder)
{
    setValue(CsvImportFolderKey, textOrNone(folder));
}

QString Settings::pdfFolder() const { return value(PdfFolderKey).toString(); }

void Settings::setPdfFolder(const QString &folder) { setValue(PdfFolderKey, textOrNone(folder)); }

PrintRange Settings::printRange() const
{
    PrintRange range;
    // Only the exact word for months narrows the range, so with nothing saved the whole ledger is
    // printed.
    range.wholeLedger = value(PrintRangeKey).toString() != MonthsValue;
    range.from = monthFromText(value(PrintFromKey).toString());
    range.to = monthFromText(value(PrintToKey).toString());
    return range;
}

void Settings::setPrintRange(const PrintRange &range)
{
    // The months are stored for the whole ledger too, so they are there when the user goes back to
    // a range. Each call writes and signals by itself: a slot answering the first may still read
    // the old months.
    setValue(PrintRangeKey, range.wholeLedger ? WholeLedgerValue : MonthsValue);
    setValue(PrintFromKey, monthText(range.from));
    setValue(PrintToKey, monthText(range.to));
}

QMap<QString, QString> Settings::pageTitles() const
{
    QMap<QString, QString> titles;
    const QVariantMap stored = value(PageTitlesKey).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        titles.insert(it.key(), it.value().toString());
    return titles;
}

// Replaces the whole map. To change one file's title, take pageTitles(), edit it and pass all of
// it back.
void Settings::setPageTitles(const QMap<QString, QString> &titles)
{
    QVariantMap stored;
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        stored.insert(it.key(), it.value());
    setValue(PageTitlesKey, stored.isEmpty() ? QVariant() : QVariant(stored));
}

void Settings::setMonthlyTotalsPlace(const QByteArray &geometry, const QByteArray &splitter)
{
    setValue(MonthlyTotalsGeometryKey, geometry.isEmpty() ? QVariant() : QVariant(geometry));
    // A splitter state is kept only together with a geometry; without one, both keys go. The page
    // is left alone.
    setValue(MonthlyTotalsSplitterKey,
             geometry.isEmpty() || splitter.isEmpty() ? QVariant() : QVariant(splitter));
}

Settings::MonthlyTotalsPlace Settings::monthlyTotalsPlace() const
{
    // The order of the keys must match the positions read below and the order of the struct's
    // members.
    const QVariantList read =
        values({MonthlyTotalsGeometryKey, MonthlyTotalsSplitterKey, MonthlyTotalsPageKey});
    return {read.at(0).toByteArray(), read.at(1).toByteArray(), read.at(2).toString()};
}

void Settings::setMonthlyTotalsPage(const QString &page)
{
    setValue(MonthlyTotalsPageKey, page.isEmpty() ? QVariant() : QVariant(page));
}

QSize Settings::csvImportPreviewSize() const { return value(CsvImportPreviewSizeKey).toSize(); }

void Settings::setCsvImportPreviewSize(const QSize &size)
{
    // A size with a negative side removes the key, and the getter then gives an invalid size
    // again.
    setValue(CsvImportPreviewSizeKey, size.isValid() ? QVariant(size) : QVariant());
}

QString Settings::csvImportLayout(const QString &header) const
{
    // The first match is taken; the setter keeps a single entry for a header.
    for (const QVariant &v : value(CsvImportLayoutsKey).toList()) {
        const QVariantMap entry = v.toMap();
        if (entry.value(QStringLiteral("header")).toString() == header)
            return entry.value(QStringLiteral("reading")).toString();
    }
    return QString();
}

void Settings::setCsvImportLayout(const QString &header, const QString &reading)
{
    // The most recent first; the oldest goes once there are more than a
    // bank, a card and an app or two.
    constexpr qsizetype Kept = 20;
    // The list is built anew: the new entry in front, then the old ones except any with the same
    // header. With 20 stored and a new header, 19 old ones follow and the last is dropped. An
    // empty reading adds nothing, so it forgets that header's entry.
    QVariantList layouts;
    if (!reading.isEmpty())
        layouts.append(
            QVariantMap{{QStringLiteral("header"), header}, {QStringLiteral("reading"), reading}});
    for (const QVariant &v : value(CsvImportLayoutsKey).toList())
        if (v.toMap().value(QStringLiteral("header")).toString() != header && layouts.size() < Kept)
            layouts.append(v);
    setValue(CsvImportLayoutsKey, layouts.isEmpty() ? QVariant() : QVariant(layouts));
}

} // namespace pokori
