/*
 * Converts 128-bit identifiers to and from text and keeps registered pictures in an SQLite table.
 * An info gets its path from ImageContentInfo::Construct, its row and identifier from
 * CreateContent, and later provider changes reach the row through UpdateContent; GetContentInfoN
 * builds a fresh info from a row. The manager's own Construct must succeed first, because the
 * calls that reach the table give E_INVALID_STATE while there is no connection. Where an
 * identifier or a pointer is returned, the outcome is left in the last result.
 */
#include "platform/content/ContentManager.h"

#include "platform/io/CheckedDatabase.h"
#include "platform/io/File.h"
#include "platform/io/VirtualFolders.h"

#include <QUuid>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

namespace Osp::Base {

const UuId UuId::INVALID_UUID;

bool UuId::Equals(const Object& other) const
{
    // The cast gives null for an object of another type, which then compares unequal.
    const auto* o = dynamic_cast<const UuId*>(&other);
    return o && *o == *this;
}

String UuId::ToString() const
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < mBytes.size(); ++i) {
        // The index counts bytes, two digits each: the dash before byte 4 follows 8 digits, and
        // the next ones come after 4 more each.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[mBytes[i] >> 4];
        text += kHex[mBytes[i] & 0xF];
    }
    return String(text.c_str());
}

result UuId::Parse(const String& text, UuId& out)
{
    const std::string s = text.ToUtf8();
    if (s.size() != 36) return E_INVALID_ARG;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // One comparison rejects both a missing dash at these four places and a stray one
        // elsewhere. With 36 characters that leaves exactly 32 digits, so the index into the 16
        // bytes stays below 16.
        if (dash != (s[i] == '-')) return E_INVALID_ARG;
        if (dash) continue;
        const char c = s[i];
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) return E_INVALID_ARG;
        // An even digit fills the high half of its byte and an odd one the low half: "a7" gives
        // 0xa0, then 0xa0 | 7 = 0xa7.
        bytes[nibble / 2] = std::uint8_t(bytes[nibble / 2] | (v << (nibble % 2 ? 0 : 4)));
        ++nibble;
    }
    // Written only once the whole text has passed, so a failed parse leaves the caller's value
    // alone.
    out = UuId(bytes);
    return E_SUCCESS;
}

} // namespace Osp::Base

namespace Osp::Content {

using Base::E_SUCCESS;
using Base::result;

result ContentInfo::SetProvider(const Base::String& provider)
{
    // Changes this object only; a row already registered keeps its provider until UpdateContent is
    // called.
    mProvider = provider;
    return E_SUCCESS;
}

result ImageContentInfo::Construct(const Base::String& contentPath,
                                   const Base::String& thumbnailPath, bool /*setGps*/)
{
    // The desktop has no position to record, so the GPS flag has nothing to do.
    Base::String path;
    if (Io::VirtualFolders::Normalize(contentPath, path) != E_SUCCESS)
        return Base::E_ILLEGAL_ACCESS;
    Io::FileAttributes attributes;
    const result r = Io::File::GetAttributes(path, attributes);
    if (r != E_SUCCESS) return r;
    if (attributes.IsDirectory()) return Base::E_INVALID_ARG;
    // Nothing is stored before the checks have passed. An info that never got this far has an
    // empty path, which CreateContent refuses.
    mPath = path;
    mThumbnailPath = thumbnailPath;
    return E_SUCCESS;
}

namespace {

constexpr const char* kFileName = "content.sqlite";
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS content("
                                "id TEXT PRIMARY KEY NOT NULL, path TEXT NOT NULL UNIQUE, "
                                "thumbnail TEXT NOT NULL, provider TEXT NOT NULL)";
constexpr Io::DamageNotice kDamageNotice = {"the list of saved pictures", "a new list is begun"};

using Io::DatabaseState;
using Io::Prepare;
using Io::Statement;

bool bindText(sqlite3_stmt* s, int index, const Base::String& text)
{
    const std::string utf8 = text.ToUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because the local string is
    // gone before the statement is stepped.
    return sqlite3_bind_text(s, index, utf8.c_str(), int(utf8.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

Base::String columnText(sqlite3_stmt* s, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    // SQLite gives a null pointer for an SQL NULL, so that case is read as empty text.
    return Base::String(text ? text : "");
}

// Makes the table in a new file; a table of the same name that is not ours makes the file
// unusable for us.
DatabaseState checkSchema(sqlite3* db)
{
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Io::StateOfFailure(db);
    // IF NOT EXISTS accepts an existing table whatever its columns are. Preparing this query
    // resolves the column names without reading a row, so a missing column shows here.
    return Prepare(db, "SELECT id, path, thumbnail, provider FROM content LIMIT 0")
               ? DatabaseState::Ok
               : DatabaseState::Damaged;
}

} // namespace

struct ContentManager::Impl
{
    Io::Database db;
};

ContentManager::ContentManager() = default;
ContentManager::~ContentManager() = default;

namespace {
// Atomic because managers may be constructed on several threads while the setting is changed.
std::atomic<bool> inMemory{false};
}

result ContentManager::Construct()
{
    if (mImpl) return Base::E_INVALID_STATE;
    // The in-memory name stands unless the branch below replaces it with a path in the state
    // folder.
    std::string file = Io::MemoryDatabaseName(kFileName);
    if (!inMemory) {
        const std::string dir = Io::VirtualFolders::GetStateDir();
        if (dir.empty()) return Base::E_INVALID_STATE;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return Base::E_IO;
        file = dir + "/" + kFileName;
    }
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl);
    if (!impl) return Base::E_OUT_OF_MEMORY;
    if (Io::OpenCheckedDatabase(file, checkSchema, kDamageNotice, impl->db) != E_SUCCESS)
        return Base::E_IO;
    // Kept only after the database has opened, so a failed Construct leaves the manager unopened
    // and it may be called again.
    mImpl = std::move(impl);
    return E_SUCCESS;
}

void ContentManager::SetInMemory(bool on)
{
    inMemory = on;
}

ContentId ContentManager::CreateContent(ContentInfo& info)
{
    auto fail = [](result r) {
        Base::SetLastResult(r);
        return Base::UuId::INVALID_UUID;
    };
    if (!mImpl) return fail(Base::E_INVALID_STATE);
    if (info.mPath.IsEmpty()) return fail(Base::E_INVALID_ARG);

    const QByteArray raw = QUuid::createUuid().toRfc4122();
    std::array<std::uint8_t, 16> bytes{};
    // The RFC 4122 form is 16 bytes, which fills the array exactly, in the order ToString writes
    // them.
    std::copy(raw.begin(), raw.end(), bytes.begin());
    const Base::UuId id(bytes);

    // The same path registered again is a new file under that name: its old entry goes.
    Statement s = Prepare(mImpl->db.get(), "INSERT OR REPLACE INTO content(id, path, thumbnail, "
                                           "provider) VALUES(?1, ?2, ?3, ?4)");
    // The && and || chain stops at the first failure, so the insert runs only with all four values
    // bound.
    if (!s || !bindText(s.get(), 1, id.ToString()) || !bindText(s.get(), 2, info.mPath) ||
        !bindText(s.get(), 3, info.mThumbnailPath) || !bindText(s.get(), 4, info.mProvider) ||
        sqlite3_step(s.get()) != SQLITE_DONE)
        return fail(Base::E_IO);
    // Set after the row is written; on failure the info keeps the identifier it had before.
    info.mId = id;
    Base::SetLastResult(E_SUCCESS);
    return id;
}

result ContentManager::UpdateContent(const ContentInfo& info)
{
    if (!mImpl) return Base::E_INVALID_STATE;
    if (info.mId == Base::UuId::INVALID_UUID) return Base::E_INVALID_ARG;
    Statement s = Prepare(mImpl->db.get(), "UPDATE content SET provider = ?1 WHERE id = ?2");
    if (!s || !bindText(s.get(), 1, info.mProvider) || !bindText(s.get(), 2, info.mId.ToString()) ||
        sqlite3_step(s.get()) != SQLITE_DONE)
        return Base::E_IO;
    // SQLite counts a matched row even if its provider was already the same, so 0 means that the
    // identifier has no row.
    return sqlite3_changes(mImpl->db.get()) == 0 ? Base::E_OBJ_NOT_FOUND : E_SUCCESS;
}

ContentInfo* ContentManager::GetContentInfoN(const ContentId& id) const
{
    auto fail = [](result r) -> ContentInfo* {
        Base::SetLastResult(r);
        return nullptr;
    };
    if (!mImpl) return fail(Base::E_INVALID_STATE);
    Statement s =
        Prepare(mImpl->db.get(), "SELECT path, thumbnail, provider FROM content WHERE id = ?1");
    if (!s || !bindText(s.get(), 1, id.ToString())) return fail(Base::E_IO);
    const int rc = sqlite3_step(s.get());
    // The identifier is the primary key, so one step is enough: it gives the single row, or
    // SQLITE_DONE when there is none.
    if (rc == SQLITE_DONE) return fail(Base::E_OBJ_NOT_FOUND);
    if (rc != SQLITE_ROW) return fail(Base::E_IO);
    // The fields are filled directly rather than through Construct, so an entry is returned even
    // if its file has since gone. The caller owns the object.
    auto* info = new (std::nothrow) ImageContentInfo;
    if (!info) return fail(Base::E_OUT_OF_MEMORY);
    info->mPath = columnText(s.get(), 0);
    info->mThumbnailPath = columnText(s.get(), 1);
    info->mProvider = columnText(s.get(), 2);
    info->mId = id;
    Base::SetLastResult(E_SUCCESS);
    return info;
}

} // namespace Osp::Content
