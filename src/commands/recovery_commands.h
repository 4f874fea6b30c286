#pragma once

namespace pokori {

class LedgerWindowPort;
struct FileWriteResult;

// The recovery copy: while the window holds entries that no file has, they
// are also kept in the user's recovery folder, so that a crash, a kill or a
// power cut loses none of them; at the next start they are offered back.
namespace mdlEdit {

// After a write of the copy: the first failure in a row is told.
void recoveryCopyWritten(LedgerWindowPort &window, const FileWriteResult &result);

// At start, into the empty window: offers the copies left by programs that are
// no longer running, the newest first. はい opens one as unsaved entries, with
// the file it belonged to as the current file, and the others wait for the
// next start; いいえ moves it among the backups and offers the next. True when
// a copy was restored.
bool offerRecovery(LedgerWindowPort &window);

} // namespace mdlEdit
} // namespace pokori
