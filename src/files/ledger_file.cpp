#include "files/ledger_file.h"

#include "files/atomic_write.h"
#include "files/count_field.h"
#include "files/cp932.h"
#include "files/ledger_fields.h"
#include "files/regular_file.h"
#include "ledger/ledger_table.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace pokori {

namespace {

using namespace ledger_fields;
using RowCells = LedgerTable::RowCells;

constexpr char16_t FullWidthQuote = u'\uFF02';

// The cells from (row, col) on, in file order, that hold a character CP932
// cannot store.
int countUnencodableCells(const LedgerTable &table, int row, int col)
{
    // Only the first row starts at col; later rows start at 0. With five columns and (3, 5) passed
    // in, row 3 adds nothing and counting begins at row 4, column 0.
    int count = 0;
    QByteArray scratch;
    for (int k = row; k < table.Rows(); ++k) {
        for (int c = k == row ? col : 0; c < table.Cols(); ++c) {
            // Unlike clear(), resize(0) keeps the buffer, so the loop does not allocate anew for
            // each cell.
            scratch.resize(0);
            if (!cp932::append(table.TextMatrix(k, c), scratch))
                ++count;
        }
    }
    return count;
}

// hash may be null: the device overload passes null because it makes no stamp.
ReadResult readRecords(QIODevice &device, LedgerTable &table, const ReadProgress &progress,
                       ContentHash *hash);

// Cells that repeat (a day's date on its several entries, the usual amounts,
// a description written again and again) share one string, as Qt's strings
// are shared until one is changed: a long ledger keeps megabytes less. A
// small table remembers the latest cell of each hash; a cell is still
// decoded (so that a bad byte is told) and compared whole before it is shared.
class SharedCells {
public:
    QString take(QByteArrayView bytes, bool *invalid)
    {
        if (bytes.isEmpty())
            return QString();
        if (bytes.size() > cp932::Decoder::ShortRun)
            return m_decoder.decode(bytes, invalid);
        char16_t buffer[cp932::Decoder::ShortRun];
        const QStringView text(buffer, m_decoder.decodeShort(bytes, buffer, invalid));
        const std::size_t hash = qHash(bytes);
        Slot &slot = m_slots[hash & (Slots - 1)];
        if (slot.hash != hash || slot.text != text) {
            slot.hash = hash;
            slot.text = text.toString();
        }
        return slot.text;
    }

private:
    static constexpr std::size_t Slots = 4096;
    struct Slot {
        std::size_t hash = 0;
        QString text;
    };
    const cp932::Decoder m_decoder;
    std::vector<Slot> m_slots = std::vector<Slot>(Slots);
};

} // namespace

ReadResult ReadLedgerRecords(QIODevice &device, LedgerTable &table, const ReadProgress &progress)
{
    return readRecords(device, table, progress, nullptr);
}

namespace {

ReadResult readRecords(QIODevice &device, LedgerTable &table, const ReadProgress &progress,
                       ContentHash *hash)
{
    Q_ASSERT(table.Rows() == 1);
    ReadResult result;
    ByteSource in(device, MaxLedgerFileBytes, progress);
    in.setContentHash(hash);
    auto stopped = [&](ReadResult::Status status) {
        result.status = status;
        if (status == ReadResult::Status::CannotOpen)
            result.errorString = in.errorString();
        return result;
    };

    // A text editor's UTF-8 signature: the rest is UTF-8 too, not CP932.
    const bool maybeSigned = in.peek() == 0xEF;
    QByteArray head;
    CountField count;
    const Field countField = readField(in, [&](QByteArrayView b) {
        if (maybeSigned && head.size() < 3)
            head.append(b.first(std::min<qsizetype>(b.size(), 3 - head.size())));
        count.feed(b);
    });
    if (in.failed())
        return stopped(ReadResult::Status::CannotOpen);
    if (maybeSigned && head == "\xEF\xBB\xBF")
        return stopped(ReadResult::Status::Utf8ByteOrderMark);
    if (in.tooLarge())
        return stopped(ReadResult::Status::TooLarge);
    if (countField != Field::Read)
        return stopped(ReadResult::Status::Empty);
    const std::int64_t n = count.value();
    result.rowsAnnounced = static_cast<int>(std::clamp<std::int64_t>(
        n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return stopped(ReadResult::Status::CountOutOfRange);

    // Room for every row the file can hold (a record takes at least five
    // bytes), so that the rows are built in place and handed over in one step.
    const std::int64_t fits = device.isSequential() ? 1024 : device.size() / 5 + 1;
    LedgerTable::RowBatch rows =
        table.newRows(static_cast<qsizetype>(std::clamp<std::int64_t>(fits, 0, n)));
    FieldBytes field;
    in.setPendingField(&field);
    const cp932::Decoder decoder;
    SharedCells shared;
    // The balance is the one cell that seldom repeats.
    const auto decode = [&](int column, QByteArrayView bytes, bool *invalid) {
        return column == ColBalance ? decoder.decode(bytes, invalid) : shared.take(bytes, invalid);
    };
    bool ended = false;
    for (int k = 1; k <= n; ++k) {
        RowCells &cells = rows.append();
        bool invalid = false;
        for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
            QString &cell = cells[static_cast<std::size_t>(c)];
            QByteArrayView bytes;
            if (in.takeQuotedField(bytes)) {
                cell = decode(c, bytes, &invalid);
                continue;
            }
            field.reset();
            // A field cut off by the bound is no field: the row stays empty.
            if (readField(in, [&](QByteArrayView b) { field.add(b); }) != Field::Read ||
                in.tooLarge()) {
                ended = true;
                break;
            }
            cell = decode(c, field.bytes(), &invalid);
        }
        if (ended) {
            // Row k was inserted before its fields were read; it stays, empty.
            cells = RowCells{};
            break;
        }
        if (invalid && result.firstBadRow == 0)
            result.firstBadRow = k;
        ++result.rowsRead;
    }
    in.setPendingField(nullptr);

    // What follows the last announced record must be blank lines at most: a
    // file that holds more would lose it at the next save.
    bool more = false;
    if (!ended && !in.failed())
        more = in.readUntil([](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; },
                            [](QByteArrayView) {});
    if (in.failed()) {
        result = ReadResult{};
        return stopped(ReadResult::Status::CannotOpen);
    }

    table.appendRows(std::move(rows));
    if (in.tooLarge())
        result.status = ReadResult::Status::TooLarge;
    else if (ended)
        result.status = ReadResult::Status::EndedInsideRecord;
    else if (more)
        result.status = count.isNumber() ? ReadResult::Status::RecordsAfterLast
                                         : ReadResult::Status::CountNotANumber;
    else if (result.firstBadRow != 0)
        result.status = ReadResult::Status::NotCp932;
    return result;
}

} // namespace

ReadResult ReadLedgerRecords(const QString &path, LedgerTable &table, const ReadProgress &progress)
{
    QFile file;
    const FileOpenResult opened = openRegularFile(path, file, MaxLedgerFileBytes);
    ReadResult result;
    switch (opened.status) {
    case FileOpenResult::Status::Ok: {
        ContentHash hash;
        result = readRecords(file, table, progress, &hash);
        // A complete read took every byte of the file.
        if (result.complete())
            result.stamp = stampOpenFile(path, file.handle(), hash.value());
        return result;
    }
    case FileOpenResult::Status::NotRegularFile:
        result.status = ReadResult::Status::NotRegularFile;
        break;
    // No row was added here, whereas TooLarge from readRecords can leave rows in the table. Only
    // this case sets fileSize.
    case FileOpenResult::Status::TooLarge:
        result.status = ReadResult::Status::TooLarge;
        result.fileSize = opened.size;
        break;
    case FileOpenResult::Status::CannotOpen:
        result.status = ReadResult::Status::CannotOpen;
        result.systemError = opened.systemError;
        result.errorString = opened.errorString;
        break;
    }
    return result;
}

WriteResult encodeLedgerRecords(const LedgerTable &table, QByteArray &out)
{
    WriteResult result;
    const int n = table.Rows() - 1;
    out.clear();
    // The reader refuses counts above 32767, so a longer table would become a file that cannot be
    // read back.
    if (n > std::numeric_limits<qint16>::max()) {
        result.status = WriteResult::Status::WriteFailed;
        result.errorString = QStringLiteral("too many rows for a 16-bit count: %1").arg(n);
        return result;
    }
    // One buffer sized up front for the longest the records can take: two
    // bytes per code unit, quotes and a comma or line end per cell.
    const QByteArray countRecord = QByteArray::number(n) + "\r\n";
    qsizetype bound = countRecord.size();
    for (int k = 1; k <= n; ++k) {
        for (int c = 0; c < table.Cols(); ++c)
            bound += 2 * table.TextMatrix(k, c).size() + 3;
        // Each cell's 3 covers two quotes and a separator; for the last cell that is the CR, and
        // this byte is the LF. Five cells of 4 code units give 5 * (8 + 3) + 1 = 56 bytes.
        bound += 1;
    }
    out.resize(bound);
    // From here on bytes go through a raw pointer with no check against the end of out. Anything
    // added to a record must be added to bound as well.
    char *d = std::copy(countRecord.cbegin(), countRecord.cend(), out.data());
    const cp932::Encoder encoder;
    for (int k = 1; k <= n; ++k) {
        for (int c = 0; c < table.Cols(); ++c) {
            if (c > 0)
                *d++ = ',';
            *d++ = '"';
            char32_t bad = 0;
            // The format cannot hold a double quote: the full-width mark keeps
            // the record readable.
            d = encoder.encodeTo(table.TextMatrix(k, c), d, FullWidthQuote, &bad);
            // A null pointer means the cell could not be encoded. out is emptied so that no
            // partial file is left in it, and counting resumes at c + 1 so that the cell reported
            // here is not counted again.
            if (!d) {
                out.clear();
                result.status = WriteResult::Status::Unencodable;
                result.row = k;
                result.column = c;
                result.character = bad;
                result.moreUnencodable = countUnencodableCells(table, k, c + 1);
                return result;
            }
            *d++ = '"';
        }
        *d++ = '\r';
        *d++ = '\n';
    }
    // bound is a maximum: an ASCII character takes one byte of the two reserved, so the unused
    // tail is cut off.
    out.resize(d - out.constData());
    return result;
}

WriteResult writeBytesAtomically(const QString &path, QByteArrayView bytes)
{
    WriteResult result;
    const FileWriteResult written = writeFileAtomically(path, bytes);
    switch (written.status) {
    case FileWriteResult::Status::Ok:
        return result;
    case FileWriteResult::Status::NotRegularFile:
        result.status = WriteResult::Status::NotRegularFile;
        break;
    case FileWriteResult::Status::CannotOpen:
        result.status = WriteResult::Status::CannotOpen;
        break;
    case FileWriteResult::Status::WriteFailed:
        result.status = WriteResult::Status::WriteFailed;
        break;
    }
    result.systemError = written.systemError;
    result.errorString = written.errorString;
    result.replaced = written.replaced;
    return result;
}

WriteResult WriteLedgerRecords(const LedgerTable &table, const QString &path)
{
    QByteArray bytes;
    const WriteResult result = encodeLedgerRecords(table, bytes);
    // A table with too many rows also returns here, as WriteFailed with systemError 0, although no
    // file was touched.
    if (!result.ok())
        return result;
    return writeBytesAtomically(path, bytes);
}

} // namespace pokori
