/*
 * Maps an errno value to a fixed sentence from messages.h, with one sentence shared by codes that
 * call for the same words, and falls back to the system's own text for the rest.
 */
#include "commands/system_error_text.h"

#include "commands/messages.h"

#include <cerrno>

namespace pokori {

QString systemErrorText(int error, const QString &systemText)
{
    switch (error) {
    case ENOSPC:
        return msg::ReasonDiskFull;
    case EDQUOT:
        return msg::ReasonQuota;
    case EFBIG:
        return msg::ReasonFileTooBig;
    case EIO:
        return msg::ReasonIo;
    case EROFS:
        return msg::ReasonReadOnlyDisk;
    case EACCES:
    case EPERM:
        return msg::ReasonNoPermission;
    case ENOENT:
        return msg::ReasonNotFound;
    case ENOTDIR:
        return msg::ReasonNotFolder;
    case EISDIR:
        return msg::ReasonIsFolder;
    case ELOOP:
        return msg::ReasonLinkLoop;
    case ENAMETOOLONG:
        return msg::ReasonNameTooLong;
    case EBUSY:
    case ETXTBSY:
        return msg::ReasonBusy;
    // EMFILE is this process's limit and ENFILE the whole system's.
    case EMFILE:
    case ENFILE:
        return msg::ReasonTooManyOpen;
    case ENOMEM:
        return msg::ReasonNoMemory;
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return msg::ReasonNetwork;
    // An error of 0 lands here too. Both values go into a single arg call, so a "%2" inside
    // systemText stays as it is and is not replaced by the number.
    default:
        return msg::ReasonOther.arg(systemText, QString::number(error));
    }
}

} // namespace pokori
