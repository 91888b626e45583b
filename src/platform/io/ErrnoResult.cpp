/*
 * Translates the errno of a failed call into a platform result by searching one table from the
 * top; several errno values may share a result.
 */
#include "platform/io/ErrnoResult.h"

#include <cerrno>

namespace Osp::Io {

namespace {

struct ErrnoCode
{
    int error;
    Base::result code;
};

constexpr ErrnoCode kCodes[] = {
    {ENOENT, Base::E_FILE_NOT_FOUND},        {ENOTDIR, Base::E_NOT_A_FOLDER},
    {EACCES, Base::E_ILLEGAL_ACCESS},        {EPERM, Base::E_ILLEGAL_ACCESS},
    {EROFS, Base::E_ILLEGAL_ACCESS},         {EEXIST, Base::E_FILE_ALREADY_EXIST},
    {ENOTEMPTY, Base::E_FILE_ALREADY_EXIST}, {EISDIR, Base::E_INVALID_ARG},
    {ENAMETOOLONG, Base::E_INVALID_ARG},     {ELOOP, Base::E_INVALID_ARG},
    {ENOMEM, Base::E_OUT_OF_MEMORY},         {ENOSPC, Base::E_STORAGE_FULL},
    {EDQUOT, Base::E_STORAGE_FULL},          {EFBIG, Base::E_FILE_TOO_LARGE},
};

} // namespace

Base::result ResultFromErrno(int error)
{
    for (const ErrnoCode& c : kCodes)
        if (c.error == error) return c.code;
    // Any value the table does not list, such as EIO, becomes the general E_IO, so callers need no
    // fallback of their own.
    return Base::E_IO;
}

} // namespace Osp::Io
