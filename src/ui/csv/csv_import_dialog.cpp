/*
 * Lets the user adjust how a CSV file is read, with a preview that follows each change. The file's
 * bytes are decoded and split by reread(), showSettings() puts m_settings into the controls, and
 * showRows() reads the whole text with those settings and fills the table. The controls' handlers
 * write into m_settings first and then call showRows(); a new encoding or separator goes through
 * all three steps in that order. The last complete reading stays in m_read, from where
 * runCsvImportDialog() hands it on together with the settings after the dialog is accepted.
 */
#include "ui/csv/csv_import_dialog.h"

#include "ui_csv_import_dialog.h"

#include "commands/csv_import.h"
#include "commands/messages.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/settings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <array>
#include <utility>

namespace pokori {

namespace {

const QString FileTitle = QStringLiteral("CSVから読み込む");
const QString CsvFilter = QStringLiteral("CSVファイル (*.csv *.CSV *.txt *.TXT)");
const QString AllFilter = QStringLiteral("すべてのファイル (*)");

const QString FileText = QStringLiteral("ファイル: %1");
// %1: the dialog's title, %2: the file's name.
const QString TitleWithFile = QStringLiteral("%1 - %2");
const QString NoColumn = QStringLiteral("（なし）");
// %1: the column's number, %2: its name or first cell.
const QString ColumnItem = QStringLiteral("%1列目：%2");
const QString ColumnItemBare = QStringLiteral("%1列目");
// The order is fixed by addRow in showRows(), which fills the cells by index: line, date, payment,
// deposit, description, reason.
const QStringList PreviewHeader{QStringLiteral("行"),       QStringLiteral("日付"),
                                QStringLiteral("支払金額"), QStringLiteral("入金金額"),
                                QStringLiteral("内訳"),     QStringLiteral("読み込まない理由")};
// %1: rows read, %2: rows left out.
const QString SummaryText =
    QStringLiteral("%1 行を読み込みます。読み込まない行は %2 行です（理由は表の右端）。");
const QString NeedColumns = QStringLiteral(
    "日付の列と、金額の列（支払金額・入金金額、または符号付きの金額）を選んでください。");
const QString NothingReadable = QStringLiteral("読み込める行がありません。");
// %1: the column, %2: the text.
const QString AccessibleCell = QStringLiteral("%1：%2");
const QString EmptyCell = QStringLiteral("空欄");
const QString AcceptText = QStringLiteral("読み込む");
const QString CancelText = QStringLiteral("キャンセル");

// Line breaks and runs of spaces inside a cell become single spaces, so that it fits one line of a
// list. The ellipsis comes on top of the limit: 20 characters become 16 and the ellipsis, 17 in
// all.
QString shortened(const QString &text, qsizetype shown = 16)
{
    QString one = text.simplified();
    return one.size() > shown ? one.left(shown) + u'…' : one;
}

// The zero-based column, or -1 for the entry without a column. The box must already be filled:
// without a current item the data is invalid and reads as 0, the first column.
int columnOf(const QComboBox *box) { return box->currentData().toInt(); }

// Shows a value without running the box's handler, which would write to m_settings and read the
// file again. A value not in the list shows the first entry, which in the column boxes is the one
// for no column.
void chooseData(QComboBox *box, int data)
{
    const QSignalBlocker quiet(box);
    const int index = box->findData(data);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// A cell of the preview, read out with its column's name (an empty one too).
QTableWidgetItem *cellItem(const QString &column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(Qt::AccessibleTextRole,
                  AccessibleCell.arg(column, text.isEmpty() ? EmptyCell : text));
    return item;
}

// Splits at the Japanese comma and at the narrow and wide Western ones, trims each part and drops
// blank ones: "A、 ，B" gives A and B. A value therefore cannot contain a comma itself.
QStringList valuesIn(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[、,，]"));
    QStringList values;
    for (const QString &v : text.split(separators, Qt::SkipEmptyParts))
        if (!v.trimmed().isEmpty())
            values.append(v.trimmed());
    return values;
}

QString warningText(CsvWarning warning)
{
    switch (warning) {
    case CsvWarning::MostRowsLeftOut:
        return msg::WarnMostRowsLeftOut;
    case CsvWarning::AmountsAllEqual:
        return msg::WarnAmountsAllEqual;
    case CsvWarning::CardAllDeposits:
        return msg::WarnCardAllDeposits;
    }
    // Reached only by a value without a case above. With no default in the switch, compilers that
    // check enum switches can point out a warning that has no text yet.
    return QString();
}

} // namespace

CsvImportDialog::CsvImportDialog(const QString &path, const QByteArray &bytes,
                                 const CsvImportSettings &guess, QWidget *parent,
                                 const LedgerTable *ledger)
    : QDialog(parent), m_ui(new Ui::CsvImportDialog), m_bytes(bytes),
      m_fileName(QFileInfo(path).fileName()), m_ledger(ledger), m_settings(guess)
{
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(AcceptText);
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(CancelText);
    // The file's name in the title tells the preview from the file dialog.
    setWindowTitle(TitleWithFile.arg(windowTitle(), m_fileName));
    m_ui->fileLabel->setText(FileText.arg(m_fileName));
    m_ui->fileLabel->setToolTip(path);
    m_ui->previewLabel->setText(m_ui->previewLabel->text().arg(PreviewRows));

    // Each item carries its enum value as data, and both chooseData() and the handlers go by that,
    // so the items may be reordered or reworded freely.
    m_ui->encoding->addItem(QStringLiteral("UTF-8"), int(CsvTextEncoding::Utf8));
    m_ui->encoding->addItem(QStringLiteral("Shift_JIS（CP932）"), int(CsvTextEncoding::Cp932));
    m_ui->separator->addItem(QStringLiteral("カンマ（,）"), int(CsvSeparator::Comma));
    m_ui->separator->addItem(QStringLiteral("セミコロン（;）"), int(CsvSeparator::Semicolon));
    m_ui->separator->addItem(QStringLiteral("タブ"), int(CsvSeparator::Tab));
    m_ui->sign->addItem(msg::PreviewPlusIsDeposit, int(CsvSign::PlusIsDeposit));
    m_ui->sign->addItem(msg::PreviewPlusIsPayment, int(CsvSign::PlusIsPayment));

    m_ui->preview->setColumnCount(int(PreviewHeader.size()));
    m_ui->preview->setHorizontalHeaderLabels(PreviewHeader);
    m_ui->preview->horizontalHeader()->setStretchLastSection(true);
    m_ui->preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_ui->warning->setVisible(false);

    // As large as the user last left it, else most of the screen's height,
    // so that the preview shows many rows.
    const QSize saved = Settings::instance().csvImportPreviewSize();
    QScreen *screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // The form's own width is kept and only the height follows the screen: 1040 available pixels
    // give 884. The result is cut to the screen first and raised to the layout's minimum last, so
    // the minimum wins where the two conflict.
    QSize size = saved.isValid() ? saved : QSize(width(), area.height() * 85 / 100);
    resize(size.boundedTo(area.size()).expandedTo(minimumSizeHint()));

    // Must come before the header key is formed, since it fills m_head from which the key is made.
    reread();
    // The reading the user chose the last time for a file with this header.
    const QString layout = csvHeaderKey(m_head, m_settings.headerRecord);
    if (!layout.isEmpty()) {
        if (const auto remembered =
                csvReadingFromText(Settings::instance().csvImportLayout(layout), m_settings)) {
            // Compared before the guess is overwritten in the next line, so the note about a
            // remembered reading appears only where that reading differs from the guess.
            m_remembered = *remembered != m_settings;
            m_settings = *remembered;
        }
    }
    showSettings();
    showRows();

    // The handlers are connected only now, after the controls are filled and set; adding the first
    // item to a box already changes its current index and would otherwise start a reading with
    // half-set controls.
    const auto rereadAndShow = [this] {
        m_settings.encoding = static_cast<CsvTextEncoding>(m_ui->encoding->currentData().toInt());
        m_settings.separator = static_cast<CsvSeparator>(m_ui->separator->currentData().toInt());
        reread();
        // The column lists have to be built again, as another encoding or separator can change
        // both the names and the number of columns.
        showSettings();
        showRows();
    };
    connect(m_ui->encoding, &QComboBox::currentIndexChanged, this, rereadAndShow);
    connect(m_ui->separator, &QComboBox::currentIndexChanged, this, rereadAndShow);
    connect(m_ui->headerLine, &QComboBox::currentIndexChanged, this, [this] {
        // The columns of the line chosen, read as a new header would be; with
        // no header line the columns stay as they were.
        const int header = m_ui->headerLine->currentData().toInt();
        // Without a header line only these two settings change.
        if (header < 0) {
            m_settings.headerRecord = -1;
            m_settings.asWritten = false;
            showSettings();
            showRows();
            return;
        }
        const CsvImportSettings chosen = guessCsvColumns(m_head, header, m_settings);
        const bool duplicates = m_settings.skipDuplicates;
        const bool opening = m_settings.openingBalance;
        // The whole settings are replaced, so the two check box choices, which do not depend on
        // the header line, are saved before and put back after.
        m_settings = chosen;
        m_settings.skipDuplicates = duplicates;
        m_settings.openingBalance = opening;
        showSettings();
        showRows();
    });
    for (QComboBox *box : {m_ui->dateColumn, m_ui->paymentColumn, m_ui->depositColumn,
                           m_ui->signedColumn, m_ui->descriptionColumn, m_ui->description2Column,
                           m_ui->balanceColumn, m_ui->categoryColumn})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { columnChosen(box); });
    connect(m_ui->sign, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.sign = static_cast<CsvSign>(m_ui->sign->currentData().toInt());
        showRows();
    });
    // A rule consists of a column and its values, so a change to either rebuilds both rules.
    // Typing in a value field renews the preview with each change of its text.
    for (QComboBox *box : {m_ui->leaveOutColumn, m_ui->leaveOut2Column})
        connect(box, &QComboBox::currentIndexChanged, this, &CsvImportDialog::leaveOutChosen);
    for (QLineEdit *edit : {m_ui->leaveOutValues, m_ui->leaveOut2Values})
        connect(edit, &QLineEdit::textChanged, this, &CsvImportDialog::leaveOutChosen);
    connect(m_ui->skipDuplicates, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.skipDuplicates = on;
        showRows();
    });
    connect(m_ui->openingBalance, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.openingBalance = on;
        showRows();
    });
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CsvImportDialog::~CsvImportDialog() = default;

// Accepting and rejecting both end here, so the window's size is kept either way, but a reading
// only when the dialog was accepted.
void CsvImportDialog::done(int result)
{
    Settings &settings = Settings::instance();
    settings.setCsvImportPreviewSize(size());
    // A reading other than the guess is kept for the next file with this
    // header; the guess itself needs no keeping.
    const QString layout = csvHeaderKey(m_head, m_settings.headerRecord);
    if (result == QDialog::Accepted && !layout.isEmpty()) {
        // The guess is made again for the header line now chosen, which may not be the one the
        // dialog opened with. The check boxes are copied into it so that a difference in them
        // alone does not count as another reading.
        CsvImportSettings guessed = guessCsvColumns(m_head, m_settings.headerRecord, m_settings);
        guessed.skipDuplicates = m_settings.skipDuplicates;
        guessed.openingBalance = m_settings.openingBalance;
        // Where the user has gone back to the guess, an empty text is stored for this header in
        // place of the reading.
        settings.setCsvImportLayout(layout,
                                    guessed == m_settings ? QString() : csvReadingText(m_settings));
    }
    QDialog::done(result);
}

// Starts from the raw bytes each time, so a wrong encoding tried before leaves no trace in the
// text. If decoding fails, m_text and m_head are both empty. m_read still belongs to the former
// text afterwards, so showRows() must follow.
void CsvImportDialog::reread()
{
    m_head.clear();
    m_refusal = CsvRefusal::None;
    m_refusalLine = 0;
    m_text = decodeCsvText(m_bytes, m_settings.encoding);
    if (!m_text) {
        m_refusal = CsvRefusal::NoEncoding;
    } else {
        // Only the first records are split here, enough to search for a header and name the
        // columns. The whole text is read in showRows(), which can therefore still meet a refusal
        // that did not show up here.
        CsvHeadRecords head =
            csvHeadRecords(*m_text, m_settings.separator, CsvHeaderSearchRecords + PreviewRows);
        m_refusal = head.refusal;
        m_refusalLine = head.line;
        m_head = std::move(head.records);
    }
    // Kept while the file cannot be read at all, so that the header is there
    // again with the right encoding.
    if (m_refusal == CsvRefusal::None && m_settings.headerRecord >= m_head.size())
        m_settings.headerRecord = -1;
}

// Fills the lists of the column boxes and of the header line from m_head. Clearing them loses what
// was selected, so showSettings() has to select the columns and the header line again afterwards.
void CsvImportDialog::nameColumns()
{
    // The widest record decides, not the header: with 3 header cells and a row of 5, columns 4 and
    // 5 are offered too, by number alone because they have no name.
    qsizetype width = 0;
    for (const CsvRecord &r : m_head)
        width = std::max(width, r.cells.size());
    const int header = m_settings.headerRecord;
    // Without a header line the first record's cells serve as a sample of what each column holds.
    const QStringList names = header >= 0 && header < m_head.size() ? m_head.at(header).cells
                              : m_head.isEmpty()                    ? QStringList()
                                                                    : m_head.first().cells;
    for (QComboBox *box :
         {m_ui->dateColumn, m_ui->paymentColumn, m_ui->depositColumn, m_ui->signedColumn,
          m_ui->descriptionColumn, m_ui->description2Column, m_ui->balanceColumn,
          m_ui->categoryColumn, m_ui->leaveOutColumn, m_ui->leaveOut2Column}) {
        // Clearing the box and adding its first item change the current index. Without the blocker
        // columnChosen() would take that for a choice and overwrite the column in m_settings.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(NoColumn, -1);
        for (int c = 0; c < width; ++c) {
            const QString name = shortened(names.value(c));
            // The text shows the column counted from 1, the data holds it from 0. The cell's text
            // is inserted last, so a "%1" in the file is not taken for a placeholder.
            box->addItem(
                name.isEmpty() ? ColumnItemBare.arg(c + 1) : ColumnItem.arg(c + 1).arg(name), c);
        }
    }
    const QSignalBlocker quiet(m_ui->headerLine);
    m_ui->headerLine->clear();
    m_ui->headerLine->addItem(msg::PreviewNoHeader, -1);
    // The entry shows the record's line in the file but carries its index in m_head, which is what
    // headerRecord holds. Records read beyond the search limit are not offered as headers.
    for (int r = 0; r < m_head.size() && r < CsvHeaderSearchRecords; ++r)
        m_ui->headerLine->addItem(
            msg::PreviewHeaderItem.arg(m_head.at(r).line)
                .arg(shortened(m_head.at(r).cells.join(QStringLiteral(",")), 40)),
            r);
}

// Brings the controls in line with m_settings and changes nothing in it. Signals are blocked
// throughout, so no handler reads back a state that is only partly shown; the caller renews the
// preview itself.
void CsvImportDialog::showSettings()
{
    const CsvImportSettings &s = m_settings;
    chooseData(m_ui->encoding, int(s.encoding));
    chooseData(m_ui->separator, int(s.separator));
    // Has to come before the header line and the columns are selected, since it creates the
    // entries they are looked up in.
    nameColumns();
    chooseData(m_ui->headerLine, s.headerRecord);
    const std::array<std::pair<QComboBox *, int>, 8> boxes{{
        {m_ui->dateColumn, s.columns.date},
        {m_ui->paymentColumn, s.columns.payment},
        {m_ui->depositColumn, s.columns.deposit},
        {m_ui->signedColumn, s.columns.signedAmount},
        {m_ui->descriptionColumn, s.columns.description},
        {m_ui->description2Column, s.columns.description2},
        {m_ui->balanceColumn, s.columns.balance},
        {m_ui->categoryColumn, s.columns.category},
    }};
    for (const auto &[box, column] : boxes)
        chooseData(box, column);
    chooseData(m_ui->sign, int(s.sign));
    const std::array<std::pair<QComboBox *, QLineEdit *>, 2> leaveOut{{
        {m_ui->leaveOutColumn, m_ui->leaveOutValues},
        {m_ui->leaveOut2Column, m_ui->leaveOut2Values},
    }};
    for (qsizetype i = 0; i < qsizetype(leaveOut.size()); ++i) {
        const auto &[box, edit] = leaveOut.at(i);
        // With fewer rules than boxes, value() yields a default rule instead of reading past the
        // end of the list.
        const CsvLeaveOut out = s.leaveOut.value(i);
        chooseData(box, out.column);
        // Otherwise setText() would run leaveOutChosen(), which rebuilds the rules from the boxes.
        // During the first pass the second box is not set yet, so its rule would be lost from
        // m_settings before it was shown.
        const QSignalBlocker quiet(edit);
        edit->setText(out.values.join(u'、'));
    }
    const QSignalBlocker quietDuplicates(m_ui->skipDuplicates);
    m_ui->skipDuplicates->setChecked(s.skipDuplicates);
    const QSignalBlocker quietOpening(m_ui->openingBalance);
    m_ui->openingBalance->setChecked(s.openingBalance);
}

// Stores the chosen column and keeps the two ways of giving amounts apart: either one signed
// column, or a payment and a deposit column, which may stand together.
void CsvImportDialog::columnChosen(QComboBox *box)
{
    CsvColumns &c = m_settings.columns;
    const int column = columnOf(box);
    if (box == m_ui->dateColumn)
        c.date = column;
    else if (box == m_ui->descriptionColumn)
        c.description = column;
    else if (box == m_ui->description2Column)
        c.description2 = column;
    else if (box == m_ui->balanceColumn)
        c.balance = column;
    else if (box == m_ui->categoryColumn)
        c.category = column;
    else if (box == m_ui->signedColumn)
        c.signedAmount = column;
    else if (box == m_ui->paymentColumn)
        c.payment = column;
    else if (box == m_ui->depositColumn)
        c.deposit = column;
    // With payment in column 2 and deposit in column 3, choosing a signed column sets both to -1;
    // choosing either of them again clears the signed one. Choosing no column leaves the others
    // alone. chooseData() keeps this from calling the handler again.
    if (column >= 0) {
        if (box == m_ui->signedColumn) {
            c.payment = c.deposit = -1;
            chooseData(m_ui->paymentColumn, -1);
            chooseData(m_ui->depositColumn, -1);
        } else if (box == m_ui->paymentColumn || box == m_ui->depositColumn) {
            c.signedAmount = -1;
            chooseData(m_ui->signedColumn, -1);
        }
    }
    showRows();
}

// Builds the list of rules anew from both pairs of controls. Values without a column make no rule,
// while a column without values is kept with an empty list. If only the second pair is set, its
// rule is the first in the list.
void CsvImportDialog::leaveOutChosen()
{
    m_settings.leaveOut.clear();
    for (const auto &[box, edit] : {std::pair{m_ui->leaveOutColumn, m_ui->leaveOutValues},
                                    std::pair{m_ui->leaveOut2Column, m_ui->leaveOut2Values}}) {
        const int column = columnOf(box);
        if (column >= 0)
            m_settings.leaveOut.append({column, valuesIn(edit->text())});
    }
    showRows();
}

// Reads the file with the present settings and renews the table, notes, summary and warnings.
// m_read is emptied first and set again only at the very end, so the accept button is never left
// enabled without a reading behind it.
void CsvImportDialog::showRows()
{
    const CsvImportSettings &s = m_settings;
    QTableWidget *table = m_ui->preview;
    table->setRowCount(0);
    m_read.reset();
    QPushButton *ok = m_ui->buttons->button(QDialogButtonBox::Ok);
    m_ui->warning->setVisible(false);
    m_ui->openingBalance->setVisible(false);
    QStringList notes;
    if (s.headerRecord > 0 && s.headerRecord < m_head.size())
        notes.append(msg::PreviewSkippedLines.arg(m_head.at(s.headerRecord).line - 1)
                         .arg(shortened(m_head.first().cells.join(u' '), 24)));
    // Has to run on each way out, and only after the last note for that way is added, as it shows
    // the notes collected so far.
    const auto finish = [&] {
        m_ui->notes->setText(notes.join(u'\n'));
        m_ui->notes->setVisible(!notes.isEmpty());
    };
    if (m_refusal != CsvRefusal::None || !m_text) {
        m_ui->summary->setText(csvRefusalText(m_refusal, m_refusalLine));
        ok->setEnabled(false);
        finish();
        return;
    }
    if (!s.columns.usable()) {
        m_ui->summary->setText(NeedColumns);
        ok->setEnabled(false);
        finish();
        return;
    }
    // Rows() is one more than the number of entries, so an empty ledger gives 0. Without a ledger
    // the count is 0 as well, no duplicates are marked, and an opening row can be offered. The
    // reading is limited to the rows that still fit, and never to a negative number.
    const int ledgerRows = m_ledger ? m_ledger->Rows() - 1 : 0;
    CsvImportRead read = readCsvImportText(*m_text, s, std::max(0, MaxDataRows - ledgerRows));
    if (read.refusal != CsvRefusal::None) {
        m_ui->summary->setText(csvRefusalText(read.refusal, read.line));
        ok->setEnabled(false);
        finish();
        return;
    }
    // Must come before the rows are counted and shown, since both go by the reason a row is
    // skipped.
    if (s.skipDuplicates && m_ledger)
        markCsvDuplicates(read, *m_ledger);

    if (m_remembered)
        notes.append(msg::PreviewRemembered);
    if (s.asWritten)
        notes.append(msg::PreviewAsWritten);
    if (read.newestFirst)
        notes.append(msg::PreviewNewestFirst);
    qsizetype duplicates = 0;
    for (const CsvRow &row : read.rows)
        duplicates += row.skip == CsvSkipReason::AlreadyInLedger ? 1 : 0;
    if (duplicates > 0)
        notes.append(msg::PreviewDuplicates.arg(duplicates));
    finish();

    // The opening row is offered only into an empty ledger.
    const std::optional<EntryValues> opening =
        ledgerRows == 0 ? csvOpeningEntry(read) : std::nullopt;
    if (opening) {
        m_ui->openingBalance->setText(msg::PreviewOpening.arg(
            dateText(opening->date),
            opening->income ? msg::PreviewOpeningDeposit : msg::PreviewOpeningPayment,
            opening->amountText));
        m_ui->openingBalance->setVisible(true);
    }

    // Adds one line to the preview. Without an entry, as for a row that could not be read into
    // one, only the line and the reason are filled.
    const auto addRow = [&](const QString &line, const EntryValues *e, const QString &why) {
        const int r = table->rowCount();
        QStringList texts(PreviewHeader.size());
        texts[0] = line;
        if (e) {
            texts[1] = dateText(e->date);
            // Income goes to the deposit column, 3, anything else to the payment column, 2; the
            // other one stays empty.
            texts[e->income ? 3 : 2] = e->amountText;
            texts[4] = e->description;
        }
        texts[5] = why;
        table->insertRow(r);
        for (int c = 0; c < texts.size(); ++c)
            table->setItem(r, c, cellItem(PreviewHeader.at(c), texts.at(c)));
    };
    // Comes first and takes up one of the PreviewRows lines, so one row fewer of the file is
    // shown.
    if (opening && s.openingBalance)
        addRow(msg::PreviewOpeningLine, &*opening, QString());
    qsizetype skipped = 0;
    // Runs through all rows even when the preview is full, because the summary counts the skipped
    // rows of the whole file.
    for (const CsvRow &row : read.rows) {
        skipped += row.posted() ? 0 : 1;
        if (table->rowCount() < PreviewRows)
            addRow(QString::number(row.line), row.entry ? &*row.entry : nullptr, csvSkipText(row));
    }
    table->resizeColumnsToContents();

    // The opening row is not part of read.posted: 12 posted rows and an opening row make 13. The
    // setting alone adds nothing when the file yields no opening entry or the ledger already has
    // rows.
    const qsizetype posted = read.posted + (opening && s.openingBalance ? 1 : 0);
    // The file has more rows than the ledger can still take. The preview stays visible, but m_read
    // remains empty and nothing can be accepted, so a file is not imported in part.
    if (read.stopped) {
        m_ui->summary->setText(msg::ImportTooManyStopped.arg(ledgerRows).arg(read.posted));
        ok->setEnabled(false);
        return;
    }
    m_ui->summary->setText(posted > 0 ? SummaryText.arg(posted).arg(skipped) : NothingReadable);
    ok->setEnabled(posted > 0);
    // Warnings are only shown; they do not disable the accept button.
    QStringList warnings;
    for (const CsvWarning w : csvImportWarnings(read, m_fileName))
        warnings.append(warningText(w));
    m_ui->warning->setText(warnings.join(u'\n'));
    m_ui->warning->setVisible(!warnings.isEmpty());
    // Moved last, since the table, the counts and the warnings above still use the reading.
    m_read = std::move(read);
}

std::optional<QString> runCsvImportFileDialog(QWidget *parent)
{
    Settings &settings = Settings::instance();
    FileDialogRequest request;
    request.title = FileTitle;
    request.objectName = QStringLiteral("CsvImportFileDialog");
    request.acceptMode = QFileDialog::AcceptOpen;
    request.fileMode = QFileDialog::ExistingFile;
    request.nameFilters = {CsvFilter, AllFilter};
    // Until a file has been imported once, the folder of the last export is the starting point.
    // The import folder is kept separately and changes only when a file is chosen.
    const QString folder = settings.csvImportFolder();
    request.startFolder = folder.isEmpty() ? settings.csvFolder() : folder;
    const auto answer = runFileDialog(parent, request);
    if (!answer)
        return std::nullopt;
    settings.setCsvImportFolder(QFileInfo(answer->path).absolutePath());
    return answer->path;
}

std::optional<CsvImportChoice> runCsvImportDialog(QWidget *parent, const QString &path,
                                                  const QByteArray &bytes,
                                                  const CsvImportSettings &guess,
                                                  const LedgerTable *ledger)
{
    CsvImportDialog dialog(path, bytes, guess, parent, ledger);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The accept button is enabled only with rows to import, so takeRead() finds the reading that
    // belongs to these settings. It has to be taken here, before the dialog is destroyed.
    return CsvImportChoice{dialog.settings(), dialog.takeRead()};
}

} // namespace pokori
