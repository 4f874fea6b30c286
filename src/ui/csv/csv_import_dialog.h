#pragma once

#include "files/csv_import.h"

#include <QByteArray>
#include <QDialog>
#include <QScopedPointer>
#include <QString>

#include <optional>

class QComboBox;

namespace Ui {
class CsvImportDialog;
}

namespace pokori {

// The preview of ﾌｧｲﾙ > CSVから読み込む: the first rows of the file as they will
// be read, with the encoding, the separator, the header and the columns that
// the guess chose, each to change. OK only while some row reads as an entry.
class CsvImportDialog : public QDialog {
    Q_OBJECT

public:
    // How many rows the preview shows.
    static constexpr int PreviewRows = 20;

    CsvImportDialog(const QString &path, const QByteArray &bytes, const CsvImportSettings &guess,
                    QWidget *parent = nullptr);
    ~CsvImportDialog() override;

    CsvImportSettings settings() const;

private:
    // The file read again in the chosen encoding and separator.
    void reread();
    // The column boxes named after the header or the first record.
    void nameColumns();
    // The preview table, the summary and OK, from the settings as they stand.
    void showRows();
    // A payment or deposit column and a signed amount column exclude each other.
    void columnChosen(QComboBox *box);

    QScopedPointer<Ui::CsvImportDialog> m_ui;
    QByteArray m_bytes;
    CsvRefusal m_refusal = CsvRefusal::None;
    int m_refusalLine = 0;
    QList<CsvRecord> m_records;
    // The columns last chosen (or guessed).
    CsvColumns m_columns;
};

// The open dialog of the import: CSV and text files, starting in the folder of
// the last import (else of the last export). Nothing when cancelled.
std::optional<QString> runCsvImportFileDialog(QWidget *parent);

// Shows the preview modally: the settings accepted, or nothing when cancelled.
std::optional<CsvImportSettings> runCsvImportDialog(QWidget *parent, const QString &path,
                                                    const QByteArray &bytes,
                                                    const CsvImportSettings &guess);

} // namespace pokori
