#pragma once

#include "commands/window_dialogs.h"
#include "files/csv_import.h"

#include <QByteArray>
#include <QDialog>
#include <QScopedPointer>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;

namespace Ui {
class CsvImportDialog;
}

namespace pokori {

class LedgerTable;

// The preview of ﾌｧｲﾙ > CSVから読み込む: the rows of the file as they will be
// read, with the encoding, the separator, the header line and the columns
// that the guess chose, each to change, the rows to leave out, and why each
// row is left out. OK only while some row reads as an entry. Rows already in
// `ledger` are marked, and an opening row is offered when it is empty.
class CsvImportDialog : public QDialog {
    Q_OBJECT

public:
    // How many rows the preview shows.
    static constexpr int PreviewRows = 200;

    CsvImportDialog(const QString &path, const QByteArray &bytes, const CsvImportSettings &guess,
                    QWidget *parent = nullptr, const LedgerTable *ledger = nullptr);
    ~CsvImportDialog() override;

    CsvImportSettings settings() const { return m_settings; }
    // The whole file as read with settings() for the ledger (rows already in
    // it marked): what showing the rows read, handed over so that the import
    // need not read the file again. Nothing while the settings read nothing.
    std::optional<CsvImportRead> takeRead() { return std::exchange(m_read, std::nullopt); }

protected:
    void done(int result) override;

private:
    // The file decoded and split again in the chosen encoding and separator.
    void reread();
    // The header choices and the column boxes, named after the header line.
    void nameColumns();
    // Every control from m_settings.
    void showSettings();
    // The preview table, the notes, the warning and OK, from the settings.
    void showRows();
    // A column box chosen: a payment or deposit column and a signed one
    // exclude each other.
    void columnChosen(QComboBox *box);
    void leaveOutChosen();

    QScopedPointer<Ui::CsvImportDialog> m_ui;
    QByteArray m_bytes;
    QString m_fileName;
    const LedgerTable *m_ledger = nullptr;
    CsvImportSettings m_settings;
    std::optional<QString> m_text;
    CsvRefusal m_refusal = CsvRefusal::None;
    int m_refusalLine = 0;
    // The first records: the header choices and the column names.
    QList<CsvRecord> m_head;
    // The columns are those the user chose for this header the last time.
    bool m_remembered = false;
    std::optional<CsvImportRead> m_read;
};

// The open dialog of the import: CSV and text files, starting in the folder of
// the last import (else of the last export). Nothing when cancelled.
std::optional<QString> runCsvImportFileDialog(QWidget *parent);

// Shows the preview modally: the settings accepted with the read made of
// them, or nothing when cancelled.
std::optional<CsvImportChoice> runCsvImportDialog(QWidget *parent, const QString &path,
                                                  const QByteArray &bytes,
                                                  const CsvImportSettings &guess,
                                                  const LedgerTable *ledger = nullptr);

} // namespace pokori
