#pragma once

#include "files/ledger_csv.h"
#include "ledger/japanese_dates.h"
#include "ledger/month_sums.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QScopedPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

namespace pokori {

// The range of months the print options last asked for.
struct PrintRange {
    bool wholeLedger = true; // false: only the months from `from` to `to`
    YearMonth from;
    YearMonth to;
};

// The user's settings, in one place: ~/.config/pokori/pokori.conf
// ($XDG_CONFIG_HOME), shared by every running program. Each setting has a
// typed getter with its default and a setter; a setter that changes what is
// stored writes it at once and emits changed(key), so that an open window
// follows it. Every key keeps its name and the form of its value across
// versions, so a user's settings carry over.
//
// A new setting: a key below, a getter with its default and a setter, and,
// if the user chooses it, a control on a page of the preferences dialog.
class Settings : public QObject {
    Q_OBJECT

public:
    // The keys as the settings file names them.
    static const QString DateStyleKey;
    static const QString RecentFilesKey;
    static const QString RecentFileCountKey;
    static const QString OpenLastFileAtStartKey;
    static const QString CsvEncodingKey;
    static const QString CsvCategoryColumnKey;
    static const QString CsvFolderKey;
    static const QString CsvImportFolderKey;
    static const QString PdfFolderKey;
    static const QString PrintRangeKey;
    static const QString PrintFromKey;
    static const QString PrintToKey;
    static const QString PrintCategoryTotalsKey;
    static const QString PageTitlesKey;
    static const QString MonthlyTotalsGeometryKey;
    static const QString MonthlyTotalsSplitterKey;
    static const QString MonthlyTotalsPageKey;
    static const QString CsvImportPreviewSizeKey;
    static const QString CsvImportLayoutsKey;

    static constexpr int DefaultRecentFileCount = 8;
    static constexpr int MaxRecentFileCount = 20;

    // The program's one instance.
    static Settings &instance();

    ~Settings() override;

    // The settings file's full path.
    QString fileName() const;

    // 日付の表示: 西暦 or 和暦, for the monthly totals and the printed page.
    DateStyle dateStyle() const;
    void setDateStyle(DateStyle style);

    // 最近使ったファイル, newest first, at most recentFileCount() of them.
    QStringList recentFiles() const;
    void setRecentFiles(const QStringList &files);
    // How many recent files are kept (0 to MaxRecentFileCount); a smaller
    // number also shortens the stored list.
    int recentFileCount() const;
    void setRecentFileCount(int count);

    // 起動時に前回のファイルを開く: off unless the user turns it on.
    bool openLastFileAtStart() const;
    void setOpenLastFileAtStart(bool open);

    // The encoding the CSV export offers first.
    CsvEncoding csvEncoding() const;
    void setCsvEncoding(CsvEncoding encoding);
    // Whether the CSV export writes a 費目 column: off unless the user asks.
    bool csvCategoryColumn() const;
    void setCsvCategoryColumn(bool on);
    // Where the CSV export starts (also the import, until it has one of its
    // own); empty for none. Each export or import remembers its folder.
    QString csvFolder() const;
    void setCsvFolder(const QString &folder);
    QString csvImportFolder() const;
    void setCsvImportFolder(const QString &folder);

    // Where the last PDF went; empty for none.
    QString pdfFolder() const;
    void setPdfFolder(const QString &folder);

    PrintRange printRange() const;
    void setPrintRange(const PrintRange &range);
    // 費目別の集計を付ける: off unless the user asks.
    bool printCategoryTotals() const;
    void setPrintCategoryTotals(bool on);

    // The page titles chosen for ledger files, by each file's full path. Kept
    // as one map, since a path's "/" would make groups of a key.
    QMap<QString, QString> pageTitles() const;
    void setPageTitles(const QMap<QString, QString> &titles);

    // The monthly totals window's place and its splitter; empty for none yet.
    void setMonthlyTotalsPlace(const QByteArray &geometry, const QByteArray &splitter);
    // The page it was last left on, by its name ("months", "categories",
    // "budget"); empty for none yet.
    void setMonthlyTotalsPage(const QString &page);
    // All three, read at once, as the window opens.
    struct MonthlyTotalsPlace {
        QByteArray geometry;
        QByteArray splitter;
        QString page;
    };
    MonthlyTotalsPlace monthlyTotalsPlace() const;

    // The CSV import preview's size as the user left it; invalid for none yet.
    QSize csvImportPreviewSize() const;
    void setCsvImportPreviewSize(const QSize &size);
    // The reading the user chose for a file layout, by the layout's header
    // (csvHeaderKey); empty for none. The most recent few are kept.
    QString csvImportLayout(const QString &header) const;
    void setCsvImportLayout(const QString &header, const QString &reading);

Q_SIGNALS:
    // The setting under `key` now holds something else.
    void changed(const QString &key);

private:
    Settings();

    QVariant value(const QString &key) const;
    // The values of several keys, the file read (if it changed) once.
    QVariantList values(const QStringList &keys) const;
    // Stores value under key, or removes the key for an invalid value.
    void setValue(const QString &key, const QVariant &value);

    QScopedPointer<QSettings> m_store;
};

} // namespace pokori
