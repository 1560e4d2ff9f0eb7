/*
 * Checks how ImageStore queues image uploads on disk and sends them, and how it fetches and caches
 * images, favicons and link previews. Each fixture test builds a store over a temporary directory
 * and a fake API, starts a task, then compares the task's result with the calls the API recorded
 * and the files left on disk. A queued upload is a .json record plus a .bin file of its bytes;
 * once it succeeds the record gains a key and the bytes go. The api.respond hook decides whether a
 * request is answered at once or stays open until api.answer names it by its index in api.calls,
 * which lets tests interleave tasks without an event loop.
 */
#include "stores/image_store.h"

#include "platform/json.h"
#include "stores/fake_images_api.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::FakeImagesAPI;
using Outcome = FakeImagesAPI::Outcome;
using PendingUpload = ImageStore::PendingUpload;

namespace {

// Defined before kServedKey, which is built from it: within one source file, globals are
// initialised in the order they are written.
const QString kUuid = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
// Same text as keyWith("png"), so it is a valid key with the media type image/png.
const QString kServedKey = QStringLiteral("u/user_1/") + kUuid + QStringLiteral(".png");

// Puts the extension in as given, so it builds valid keys, compound ones such as "shared.pdf", and
// refused ones such as "PNG".
QString keyWith(const QString &extension)
{
    return QStringLiteral("u/user_1/") + kUuid + QLatin1Char('.') + extension;
}

// Turns a task's stored exception back into a value that EXPECT_EQ can compare. The pointer must
// not be null, and an exception of another type passes through and fails the test.
APIError errorOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        return apiError;
    }
}

// An unreadable file and an empty one both give an empty array, so tests that care about the
// difference use QFile::exists as well.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `root`, as paths relative to it.
QStringList filesBelow(const QString &root)
{
    QStringList found;
    // Hidden files are included because a name that starts with a dot, such as the ".json" an
    // empty id would lead to, has to show up in the listing.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found.append(QDir(root).relativeFilePath(it.next()));
    }
    // The iterator promises no order, and callers compare the result with a fixed list.
    found.sort();
    return found;
}

// Gives each test its own directories, fake API and store. The store exists before the test body
// runs, so files a test plants appear on disk behind its back, as if left from an earlier run.
class ImageStoreTest : public ::testing::Test {
protected:
    // Built in the body, when all members with initialisers are ready; the reader also keeps a
    // pointer to this fixture for its read count.
    ImageStoreTest() { store = std::make_unique<ImageStore>(api, queueDir, cacheDir, inlineReader()); }

    // Reads in place, so that no event loop is needed, and counts the reads.
    ImageStore::FileReader inlineReader()
    {
        // The path is taken by value so that it lives in the coroutine's own frame. There is no
        // co_await inside, so the read is finished when the call returns. A file that can't be
        // opened gives nullopt, which differs from an empty file.
        return [this](QString path) -> QCoro::Task<std::optional<QByteArray>> {
            ++reads;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                co_return std::nullopt;
            }
            co_return file.readAll();
        };
    }

    QString recordFile(const QString &name) const
    {
        return queueDir + QLatin1Char('/') + name + QStringLiteral(".json");
    }
    QString bytesFile(const QString &name) const { return queueDir + QLatin1Char('/') + name + QStringLiteral(".bin"); }

    // Plants a record as an earlier run could have left it. With nullopt for the bytes no .bin
    // file is written, which suits both an uploaded record and one whose bytes were lost.
    void putRecord(const PendingUpload &record, std::optional<QByteArray> bytes)
    {
        // QFile makes no directories, so the queue directory must exist by now. The destructors
        // close both files, so their content is on disk when this returns.
        QFile file(recordFile(ImageStore::safe(record.localId)));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(record.toJson()).toJson());
        if (bytes) {
            QFile data(bytesFile(ImageStore::safe(record.localId)));
            ASSERT_TRUE(data.open(QIODevice::WriteOnly));
            data.write(*bytes);
        }
    }

    // Reads the record from disk rather than asking the store, so a test sees what would survive a
    // restart. The name is the safe form of the id, not the id itself.
    std::optional<PendingUpload> recordOf(const QString &name) const
    {
        try {
            return PendingUpload::fromJson(json::parseObject(readAll(recordFile(name))));
        } catch (const json::DecodeError &) {
            // A record that does not decode counts as none, so a comparison fails with a readable
            // message instead of an exception.
            return std::nullopt;
        }
    }

    void uploadsSucceed()
    {
        // Gives the same key whatever is uploaded, so tests that must tell uploads apart answer
        // with keyWith instead.
        api.respond = [](const FakeImagesAPI::Call &) { return std::optional<Outcome>(Outcome::uploaded(kServedKey)); };
    }
    void callsStayOpen()
    {
        // An empty optional leaves the request unanswered. A later api.answer(i, ...) picks it by
        // position in api.calls, where answered calls still count.
        api.respond = [](const FakeImagesAPI::Call &) { return std::optional<Outcome>(); };
    }

    // Member order matters: the two paths below are made from root, and destruction runs
    // backwards, so the store goes first and the directory is removed last.
    QTemporaryDir root;
    QString queueDir = root.filePath(QStringLiteral("data/Vellumix/uploads"));
    QString cacheDir = root.filePath(QStringLiteral("cache/Vellumix/images"));
    FakeImagesAPI api;
    int reads = 0;
    std::unique_ptr<ImageStore> store;
};

} // namespace

TEST(ImageStoreRules, KeysTheirMediaTypesAndCacheNames)
{
    // A cacheName of nullopt marks the key as invalid. The mime is expected either way, since it
    // is judged from the ending alone.
    struct Case {
        QString key;
        std::optional<QString> cacheName;
        QString mime;
    };
    const QString upper = kUuid.toUpper();
    // A valid key becomes a file name by turning each "/" into "_". The type ignores case and
    // trailing dots, so "...JPEG.." is image/jpeg, but a trailing slash spoils the ending, so
    // ".png/" has no known type. Validity is stricter: "PNG" in capitals is refused, while
    // capitals in the UUID are accepted.
    const Case cases[] = {
        {keyWith("png"), "u_user_1_" + kUuid + ".png", "image/png"},
        {"u/A-z_9/" + upper + ".png", "u_A-z_9_" + upper + ".png", "image/png"},
        {keyWith("jpg"), "u_user_1_" + kUuid + ".jpg", "image/jpeg"},
        {keyWith("jpeg"), "u_user_1_" + kUuid + ".jpeg", "image/jpeg"},
        {keyWith("gif"), "u_user_1_" + kUuid + ".gif", "image/gif"},
        {keyWith("webp"), "u_user_1_" + kUuid + ".webp", "image/webp"},
        {keyWith("heic"), "u_user_1_" + kUuid + ".heic", "image/heic"},
        {keyWith("mp4"), "u_user_1_" + kUuid + ".mp4", "video/mp4"},
        {keyWith("mov"), "u_user_1_" + kUuid + ".mov", "video/quicktime"},
        {keyWith("pdf"), "u_user_1_" + kUuid + ".pdf", "application/pdf"},
        {keyWith("shared.pdf"), "u_user_1_" + kUuid + ".shared.pdf", "application/pdf"},
        // Invalid keys name no cache file, whatever type their ending names.
        {keyWith("PNG"), std::nullopt, "image/png"},
        {"u/" + QString(65, QLatin1Char('a')) + "/" + kUuid + ".png", std::nullopt, "image/png"},
        {"u/user_1/0a1b2c3d4e5f6789abcdef0123456789.png", std::nullopt, "image/png"},
        {keyWith("png") + "/", std::nullopt, "application/octet-stream"},
        {keyWith("svg"), std::nullopt, "application/octet-stream"},
        {"u/../" + kUuid + ".png", std::nullopt, "image/png"},
        {"../../etc/passwd", std::nullopt, "application/octet-stream"},
        {"/etc/passwd", std::nullopt, "application/octet-stream"},
        {"/", std::nullopt, "application/octet-stream"},
        {"..", std::nullopt, "application/octet-stream"},
        {"", std::nullopt, "application/octet-stream"},
        {"file.", std::nullopt, "application/octet-stream"},
        {"archive.tar.GZ", std::nullopt, "application/octet-stream"},
        {"...JPEG..", std::nullopt, "image/jpeg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Both functions must agree: a key is valid exactly when it has a cache file name.
        EXPECT_EQ(ImageStore::isValidKey(c.key), c.cacheName.has_value());
        EXPECT_EQ(ImageStore::cacheFileName(c.key), c.cacheName);
        EXPECT_EQ(ImageStore::mime(c.key), c.mime);
    }
}

TEST(ImageStoreRules, SafeFormOfLocalIds)
{
    // Letters, digits and "-" stay, in any script and beyond 16 bits; dots, slashes, spaces, "_"
    // and combining marks go. The result can be empty, as for "..", and different ids can share
    // one form: "ab/" and "a.b" both give "ab".
    const std::pair<QString, QString> cases[] = {
        {kUuid, kUuid},
        {kUuid.toUpper(), kUuid.toUpper()},
        {"..", ""},
        {"/", ""},
        {"../../etc/passwd", "etcpasswd"},
        {"/tmp/x.json", "tmpxjson"},
        {"a b_c.d\\e", "abcde"},
        {"ação-٣", "ação-٣"},
        {"cafe\u0301", "cafe"},
        {"\u0301x.\u0301y", "xy"},
        {"\U0001D400x", "\U0001D400x"},
        // A prepended sign is a letter that holds the next character in its
        // user-perceived character, "/" and "." included.
        {"\U000111C2/\U000111C2.x", "\U000111C2\U000111C2x"},
        {"\U000111C2/..\U000111C2/", "\U000111C2\U000111C2"},
    };
    for (const auto &[localId, safe] : cases) {
        EXPECT_EQ(ImageStore::safe(localId), safe) << localId.toStdString();
    }
}

TEST(ImageStoreRules, RecordJsonLeavesOutAMissingKey)
{
    // No account is set either, and the expected object shows that it is left out in the same way
    // as the key.
    const PendingUpload waiting{"n1", "l1", "image/png", std::nullopt};
    EXPECT_EQ(waiting.toJson(),
              (QJsonObject{{"noteId", "n1"}, {"localId", "l1"}, {"mime", "image/png"}}));
    const PendingUpload keyed{"n1", "l1", "image/png", kServedKey};
    EXPECT_EQ(PendingUpload::fromJson(keyed.toJson()), keyed);
    // Each round starts from a complete object and removes one field, so a throw can be blamed on
    // that field.
    for (const char *required : {"noteId", "localId", "mime"}) {
        QJsonObject object = keyed.toJson();
        object.remove(QLatin1String(required));
        EXPECT_THROW(PendingUpload::fromJson(object), json::DecodeError) << required;
    }
}

TEST_F(ImageStoreTest, QueuesTheFileOnDiskBeforeTheUploadLeaves)
{
    std::optional<PendingUpload> recordAtRequest;
    QByteArray bytesAtRequest;
    // The hook runs when the request is made, so reading the disk in here shows what a crash
    // during the upload would leave behind. It refers to locals of this test and must not be
    // called after the test ends.
    api.respond = [&](const FakeImagesAPI::Call &) {
        recordAtRequest = recordOf(kUuid);
        bytesAtRequest = readAll(bytesFile(kUuid));
        return std::optional<Outcome>(Outcome::uploaded(kServedKey));
    };

    const auto key = vx::test::start(store->enqueue("n1", kUuid, "PNGDATA", "image/png"));

    // The hook answers at once, so the task ends without an event loop.
    ASSERT_TRUE(key->done());
    EXPECT_EQ(key->value(), kServedKey);
    // The record has no key yet; that is what marks it as still to be sent.
    EXPECT_EQ(recordAtRequest, (PendingUpload{"n1", kUuid, "image/png", std::nullopt}));
    EXPECT_EQ(bytesAtRequest, "PNGDATA");
    ASSERT_EQ(api.calls.size(), 1);
    EXPECT_EQ(api.calls[0].bytes, "PNGDATA");
    EXPECT_EQ(api.calls[0].mime, "image/png");
    EXPECT_FALSE(api.calls[0].flag);
    // Uploaded: the record carries the key and the bytes are gone.
    EXPECT_EQ(recordOf(kUuid), (PendingUpload{"n1", kUuid, "image/png", kServedKey}));
    EXPECT_FALSE(QFile::exists(bytesFile(kUuid)));
    // The record must not be readable by the group or by others.
    EXPECT_EQ(QFile::permissions(recordFile(kUuid)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // An uploaded record stays listed here until forget removes it, so its key is not lost before
    // the note has it.
    EXPECT_EQ(store->undelivered("n1"), QList<PendingUpload>{*recordOf(kUuid)});

    store->forget(kUuid);
    EXPECT_TRUE(filesBelow(queueDir).isEmpty());
}

TEST_F(ImageStoreTest, RefusedUploadsAreDroppedAndOtherFailuresStayQueued)
{
    struct Case {
        APIError error;
        bool kept;
    };
    // 413 and 415 refuse the file itself, so sending it again cannot help and the upload is
    // dropped. The other failures, a plain 400 included, keep both files for a later try.
    const Case cases[] = {
        {APIError::server(413, "too_large", "Arquivo grande demais"), false},
        {APIError::server(415, "unsupported", "Tipo não aceito"), false},
        {APIError::server(500, "internal", "Erro"), true},
        {APIError::server(400, "bad", "Inválido"), true},
        {APIError::unauthorized(), true},
        {APIError::offline(), true},
        {APIError::invalidResponse(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.describe().toStdString());
        // All cases use the same id, so what the last one left queued has to go first.
        store->reset();
        // The hook stays in api after this round, so it owns a copy of the error instead of
        // referring to the loop's case.
        const APIError error = c.error;
        api.respond = [error](const FakeImagesAPI::Call &) { return std::optional<Outcome>(Outcome::failure(error)); };

        const auto key = vx::test::start(store->enqueue("n1", kUuid, "BYTES", "image/gif"));

        ASSERT_TRUE(key->done());
        // A failed upload ends with nullopt, not with an exception, whether or not it stays
        // queued.
        EXPECT_EQ(key->value(), std::nullopt);
        EXPECT_EQ(QFile::exists(recordFile(kUuid)), c.kept);
        EXPECT_EQ(QFile::exists(bytesFile(kUuid)), c.kept);
        EXPECT_EQ(store->waiting("n1").size(), c.kept ? 1 : 0);
    }
}

TEST_F(ImageStoreTest, RetryPassUploadsWhatHasNoKeyAndDropsRecordsWithoutBytes)
{
    // One record for each state: uploaded with a key, waiting with bytes, waiting without bytes,
    // and one of another note.
    const PendingUpload keyed{"n1", "keyed", "image/png", keyWith("png")};
    const PendingUpload queued{"n1", "queued", "image/jpeg", std::nullopt};
    const PendingUpload lost{"n1", "lost", "image/png", std::nullopt};
    const PendingUpload other{"n2", "other", "image/png", keyWith("gif")};
    putRecord(keyed, std::nullopt);
    putRecord(queued, QByteArray("JPEG"));
    putRecord(lost, std::nullopt);
    putRecord(other, std::nullopt);
    QFile broken(recordFile("broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Valid JSON without localId and mime, so it cannot be decoded as a record.
    broken.write("{\"noteId\": \"n1\"}");
    broken.close();

    // The key splits the records: those with one are undelivered, those without are waiting. The
    // broken record shows up in neither list.
    EXPECT_EQ(store->undelivered("n1"), QList<PendingUpload>{keyed});
    auto waiting = store->waiting("n1");
    // The listing order is not part of what is checked, so the records are sorted by id first.
    std::sort(waiting.begin(), waiting.end(), [](const auto &a, const auto &b) { return a.localId < b.localId; });
    EXPECT_EQ(waiting, (QList<PendingUpload>{lost, queued}));

    QList<std::pair<PendingUpload, QString>> uploaded;
    // The callback gets the record as it was queued, still without a key, and the new key as a
    // separate argument.
    store->onUploaded = [&](const PendingUpload &record, const QString &key) { uploaded.append({record, key}); };
    uploadsSucceed();

    const auto pass = vx::test::start(store->retryPending());

    ASSERT_TRUE(pass->done());
    ASSERT_EQ(api.calls.size(), 1);
    EXPECT_EQ(api.calls[0].bytes, "JPEG");
    EXPECT_EQ(api.calls[0].mime, "image/jpeg");
    EXPECT_EQ(uploaded, (QList<std::pair<PendingUpload, QString>>{{queued, kServedKey}}));
    // Without bytes there is nothing left to send, so the record goes. The broken one below is
    // left alone.
    EXPECT_FALSE(QFile::exists(recordFile("lost")));
    EXPECT_TRUE(QFile::exists(recordFile("broken")));
    EXPECT_EQ(recordOf("keyed"), keyed);
    EXPECT_EQ(store->waiting("n1"), QList<PendingUpload>{});
    // The record that was there with a key, plus the one this pass uploaded.
    EXPECT_EQ(store->undelivered("n1").size(), 2);
    EXPECT_EQ(store->undelivered("n2"), QList<PendingUpload>{other});
}

TEST_F(ImageStoreTest, OverlappingPassesUploadEachRecordOnceAndDropNothingUploaded)
{
    putRecord({"n1", "first", "image/png", std::nullopt}, QByteArray("ONE"));
    putRecord({"n1", "second", "image/png", std::nullopt}, QByteArray("TWO"));
    // Open requests hold each pass at its first upload, which is what makes the two overlap.
    callsStayOpen();

    // The first pass holds its first record in flight; the second skips it and
    // takes the other one.
    const auto firstPass = vx::test::start(store->retryPending());
    const auto secondPass = vx::test::start(store->retryPending());
    ASSERT_EQ(api.calls.size(), 2);
    // Which record goes first depends on the listing order, so the test only asks that the two
    // requests differ.
    EXPECT_NE(api.calls[0].bytes, api.calls[1].bytes);

    // A new try of a record in flight sends nothing.
    const auto again = vx::test::start(store->enqueue("n1", "second", "TWO", "image/png"));
    ASSERT_TRUE(again->done());
    // Refused with nullopt, although the bytes and the id match the record in flight.
    EXPECT_EQ(again->value(), std::nullopt);
    EXPECT_EQ(api.calls.size(), 2);

    // The second pass ends first; the first pass then reaches, from its older
    // listing, the record the second pass has just uploaded.
    api.answer(1, Outcome::uploaded(keyWith("gif")));
    EXPECT_TRUE(secondPass->done());
    api.answer(0, Outcome::uploaded(keyWith("jpg")));
    EXPECT_TRUE(firstPass->done());

    // In the first pass's old listing this record has no key, and its bytes are gone by now, which
    // looks just like a lost record. Going by that listing would delete a finished upload, or send
    // it twice.
    EXPECT_EQ(api.calls.size(), 2);
    EXPECT_EQ(store->undelivered("n1").size(), 2);
    EXPECT_EQ(filesBelow(queueDir), (QStringList{"first.json", "second.json"}));
}

TEST_F(ImageStoreTest, LocalIdsNeverNameAFileOutsideTheQueue)
{
    // A file just above the queue, named as an empty id would name its record. It must still be
    // there, and alone, at the end.
    const QString sentinel = root.filePath(QStringLiteral("data/Vellumix/.json"));
    QDir().mkpath(QFileInfo(sentinel).absolutePath());
    QFile(sentinel).open(QIODevice::WriteOnly);
    callsStayOpen();

    // The second value is the expected file name, or nullopt where the safe form is empty and the
    // id cannot be queued.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"..", std::nullopt},
        {"/", std::nullopt},
        {"", std::nullopt},
        {"../../outside", "outside"},
        {"/etc/passwd", "etcpasswd"},
        {"a/../../b", "ab"},
        {"\U000111C2/../\U000111C2.x", "\U000111C2\U000111C2x"},
    };
    for (const auto &[localId, name] : cases) {
        SCOPED_TRACE(localId.toStdString());
        const qsizetype before = api.calls.size();
        const auto key = vx::test::start(store->enqueue("n1", localId, "DATA", "image/png"));
        EXPECT_EQ(api.calls.size(), before + (name ? 1 : 0));
        // A refused id ends at once without a request; an accepted one waits on its open upload.
        EXPECT_EQ(key->done(), !name);
        if (name) {
            EXPECT_EQ(filesBelow(queueDir), (QStringList{*name + ".bin", *name + ".json"}));
        }
        // Called for refused ids too, where it must not remove anything outside the queue. For
        // accepted ones it clears the files although the upload is still open, so the next case
        // starts with an empty queue.
        store->forget(localId);
    }
    EXPECT_EQ(filesBelow(root.path()), QStringList{"data/Vellumix/.json"});
}

TEST_F(ImageStoreTest, ALocalIdWhoseFilesHoldAnotherUploadIsRefused)
{
    // "ab/" and "a.b" both have the safe form "ab", so they compete for the same two files.
    vx::test::start(store->enqueue("n1", "ab/", "FIRST", "image/png"));
    ASSERT_EQ(api.calls.size(), 1);

    const auto clash = vx::test::start(store->enqueue("n2", "a.b", "SECOND", "image/gif"));

    ASSERT_TRUE(clash->done());
    EXPECT_EQ(clash->value(), std::nullopt);
    EXPECT_EQ(api.calls.size(), 1);
    // The record stores the full id, "ab/", which is how the store can tell that the files belong
    // to another upload.
    EXPECT_EQ(recordOf("ab"), (PendingUpload{"n1", "ab/", "image/png", std::nullopt}));
    EXPECT_EQ(readAll(bytesFile("ab")), "FIRST");

    // The ids are compared, not the file names, so forgetting "a.b" leaves the files of "ab/" in
    // place.
    store->forget("a.b");
    EXPECT_TRUE(QFile::exists(recordFile("ab")));
    store->forget("ab/");
    EXPECT_TRUE(filesBelow(queueDir).isEmpty());
}

TEST_F(ImageStoreTest, InvalidKeysTouchNeitherDiskNorNetwork)
{
    for (const QString &key : {keyWith("PNG"), keyWith("png") + "/", QStringLiteral("../../etc/passwd"),
                               QStringLiteral("/etc/passwd"), QStringLiteral("/"), QStringLiteral("..")}) {
        SCOPED_TRACE(key.toStdString());
        // The refusal arrives as the task's error, not as an empty file.
        const auto file = vx::test::start(store->image(key));
        ASSERT_TRUE(file->done());
        ASSERT_TRUE(file->error());
        EXPECT_EQ(errorOf(file->error()), APIError::invalidResponse());
    }
    // The count comes from the fixture's reader and shows that the key is checked before the cache
    // is looked at.
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(api.calls.isEmpty());
}

TEST_F(ImageStoreTest, ACachedFileIsServedWithoutTheNetwork)
{
    const QString key = keyWith("shared.pdf");
    QFile cached(cacheDir + QLatin1Char('/') + *ImageStore::cacheFileName(key));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write("%PDF-1.4");
    // Closed before the store reads it, so that the buffered bytes are on disk.
    cached.close();

    const auto file = vx::test::start(store->image(key));

    ASSERT_TRUE(file->done());
    // The cache holds bare bytes, so the type is worked out from the key's ending.
    EXPECT_EQ(file->value(), (MediaFile{"%PDF-1.4", "application/pdf"}));
    EXPECT_TRUE(api.calls.isEmpty());
}

TEST_F(ImageStoreTest, ADownloadIsCachedAndItsAnsweredTypeKept)
{
    // The answered content type, then the type the first caller should see. Without an answered
    // type the ending of the key decides.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {"image/webp; q=1", "image/webp; q=1"},
        {std::nullopt, "image/png"},
    };
    for (const auto &[contentType, expected] : cases) {
        // Empties the cache; otherwise the second case would be served from the file the first one
        // saved.
        store->reset();
        api.calls.clear();
        const std::optional<QString> answered = contentType;
        api.respond = [answered](const FakeImagesAPI::Call &) {
            return std::optional<Outcome>(Outcome::file("BYTES", answered));
        };

        const auto first = vx::test::start(store->image(kServedKey));
        ASSERT_TRUE(first->done());
        EXPECT_EQ(first->value(), (MediaFile{"BYTES", expected}));
        ASSERT_EQ(api.calls.size(), 1);
        EXPECT_EQ(api.calls[0].argument, kServedKey);
        EXPECT_EQ(readAll(cacheDir + "/u_user_1_" + kUuid + ".png"), "BYTES");

        const auto second = vx::test::start(store->image(kServedKey));
        // This one comes from disk, where the answered type was not kept. In the first case the
        // type therefore changes from "image/webp; q=1" to "image/png".
        EXPECT_EQ(second->value(), (MediaFile{"BYTES", "image/png"}));
        EXPECT_EQ(api.calls.size(), 1);
    }
}

TEST_F(ImageStoreTest, ConcurrentCallsShareOneDownloadAndAFailureIsNotRemembered)
{
    callsStayOpen();
    const auto first = vx::test::start(store->image(kServedKey));
    const auto second = vx::test::start(store->image(kServedKey));
    // The second caller joins the open download instead of starting its own.
    ASSERT_EQ(api.calls.size(), 1);

    // One answer ends both tasks, each with the same error.
    api.answer(0, Outcome::failure(APIError::offline()));

    ASSERT_TRUE(first->done() && second->done());
    EXPECT_EQ(errorOf(first->error()), APIError::offline());
    EXPECT_EQ(errorOf(second->error()), APIError::offline());
    EXPECT_TRUE(filesBelow(cacheDir).isEmpty());

    const auto third = vx::test::start(store->image(kServedKey));
    const auto fourth = vx::test::start(store->image(kServedKey));
    // Had the failure been remembered, no new request would go out here and the count would still
    // be 1.
    ASSERT_EQ(api.calls.size(), 2);
    api.answer(1, Outcome::file("BYTES", "image/png"));
    EXPECT_EQ(third->value(), (MediaFile{"BYTES", "image/png"}));
    EXPECT_EQ(fourth->value(), (MediaFile{"BYTES", "image/png"}));
}

TEST_F(ImageStoreTest, TheApplicationReaderReadsOffTheMainThread)
{
    // Uses the store's default reader in place of the fixture's inline one, so the reads are not
    // finished when the calls return.
    ImageStore live(api, queueDir, cacheDir);
    QFile cached(cacheDir + QLatin1Char('/') + *ImageStore::cacheFileName(kServedKey));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write("CACHED");
    cached.close();

    const auto hit = vx::test::start(live.image(kServedKey));
    // No such file is cached, so after the read fails this one goes on to the network.
    const auto miss = vx::test::start(live.image(keyWith("gif")));
    EXPECT_FALSE(hit->done());
    // Each read ends with an event that resumes its caller here.
    while (!(hit->done() && miss->done())) {
        // Blocks until an event arrives instead of spinning. Processing it on this thread is what
        // lets the waiting tasks go on.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    EXPECT_EQ(hit->value(), (MediaFile{"CACHED", "image/png"}));
    EXPECT_EQ(errorOf(miss->error()), APIError::offline());
    // The one request belongs to the miss; the cached file needs none.
    EXPECT_EQ(api.calls.size(), 1);
}

TEST_F(ImageStoreTest, FaviconsAreFetchedOncePerDomain)
{
    callsStayOpen();
    const auto first = vx::test::start(store->favicon("example.com"));
    const auto second = vx::test::start(store->favicon("example.com"));
    ASSERT_EQ(api.calls.size(), 1);
    EXPECT_EQ(api.calls[0].operation, "favicon");
    EXPECT_EQ(api.calls[0].argument, "example.com");

    // Answered without a content type, so the result falls back to image/x-icon.
    api.answer(0, Outcome::file("ICON"));

    EXPECT_EQ(first->value(), (MediaFile{"ICON", "image/x-icon"}));
    EXPECT_EQ(second->value(), (MediaFile{"ICON", "image/x-icon"}));
    // Started after the shared request has ended, so this shows that the icon itself is kept, not
    // just the open request.
    const auto later = vx::test::start(store->favicon("example.com"));
    EXPECT_EQ(later->value(), (MediaFile{"ICON", "image/x-icon"}));
    EXPECT_EQ(api.calls.size(), 1);
}

TEST_F(ImageStoreTest, OnlyLastingFaviconFailuresAreRemembered)
{
    struct Case {
        APIError error;
        bool remembered;
    };
    // An unusable answer or a 404 says something lasting about the domain and is remembered. Being
    // offline or signed out, a 503 and a 429 can pass, so the next call has to ask again.
    const Case cases[] = {
        {APIError::invalidResponse(), true},
        {APIError::server(404, "not_found", "Sem ícone"), true},
        {APIError::offline(), false},
        {APIError::unauthorized(), false},
        {APIError::server(503, "unavailable", "Indisponível"), false},
        {APIError::server(429, "slow_down", "Devagar"), false},
    };
    // A fresh domain for each case, so that a failure remembered in one cannot answer the next.
    int domain = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.describe().toStdString());
        const QString name = QStringLiteral("site%1.example").arg(++domain);
        const APIError error = c.error;
        api.respond = [error](const FakeImagesAPI::Call &) { return std::optional<Outcome>(Outcome::failure(error)); };
        const qsizetype before = api.calls.size();

        const auto first = vx::test::start(store->favicon(name));
        EXPECT_EQ(errorOf(first->error()), c.error);
        const auto second = vx::test::start(store->favicon(name));

        EXPECT_EQ(api.calls.size(), before + (c.remembered ? 1 : 2));
        // A remembered failure loses its details: after a 404 the first call reports the server
        // error and the second reports invalidResponse.
        EXPECT_EQ(errorOf(second->error()), c.remembered ? APIError::invalidResponse() : c.error);
    }
}

TEST_F(ImageStoreTest, LinkPreviewsPassThroughWithTypeDefaults)
{
    struct Case {
        bool image;
        std::optional<QString> contentType;
        QString mime;
    };
    // The flag picks the default type, JSON for the preview data and PNG for its picture; an
    // answered type is passed on unchanged, parameters included.
    const Case cases[] = {
        {false, std::nullopt, "application/json"},
        {true, std::nullopt, "image/png"},
        {true, "image/jpeg", "image/jpeg"},
        {false, "application/json; charset=utf-8", "application/json; charset=utf-8"},
    };
    for (const Case &c : cases) {
        api.calls.clear();
        const std::optional<QString> answered = c.contentType;
        api.respond = [answered](const FakeImagesAPI::Call &) {
            return std::optional<Outcome>(Outcome::file("{}", answered));
        };
        const auto first = vx::test::start(store->linkPreview("https://example.com/a?b=c", c.image));
        const auto second = vx::test::start(store->linkPreview("https://example.com/a?b=c", c.image));

        EXPECT_EQ(first->value(), (MediaFile{"{}", c.mime}));
        EXPECT_EQ(second->value(), (MediaFile{"{}", c.mime}));
        // Two equal calls make two requests, so previews are not kept, unlike images and favicons.
        ASSERT_EQ(api.calls.size(), 2);
        EXPECT_EQ(api.calls[0].argument, "https://example.com/a?b=c");
        EXPECT_EQ(api.calls[0].flag, c.image);
    }
}

TEST_F(ImageStoreTest, ResetEmptiesBothDirectoriesAndWorkUnderWayLeavesNothingInThem)
{
    putRecord({"n1", "old", "image/png", std::nullopt}, QByteArray("OLD"));
    QFile cached(cacheDir + QLatin1Char('/') + *ImageStore::cacheFileName(keyWith("gif")));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.close();
    callsStayOpen();
    // Opened in this order, the upload is call 0 and the download is call 1, which the answers
    // below rely on.
    const auto upload = vx::test::start(store->enqueue("n1", kUuid, "NEW", "image/png"));
    const auto download = vx::test::start(store->image(kServedKey));
    ASSERT_EQ(api.calls.size(), 2);

    store->reset();

    // The directories themselves must survive, because later uploads and downloads write into
    // them.
    EXPECT_TRUE(QDir(queueDir).exists());
    EXPECT_TRUE(QDir(cacheDir).exists());
    EXPECT_TRUE(filesBelow(root.path()).isEmpty());

    api.answer(0, Outcome::uploaded(kServedKey));
    api.answer(1, Outcome::file("BYTES", "image/png"));
    // Both tasks still end, so no caller is left hanging, but their late results must not be
    // written: the upload's key or the image would otherwise bring back files of the session that
    // was reset.
    EXPECT_TRUE(upload->done() && download->done());
    EXPECT_TRUE(filesBelow(root.path()).isEmpty());
}

TEST_F(ImageStoreTest, UploadsOutliveAnExpiryOfTheirAccountAndAreSetAsideForAnother)
{
    QFile cached(cacheDir + QLatin1Char('/') + *ImageStore::cacheFileName(keyWith("gif")));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.close();
    store->useAccount("ana");
    vx::test::start(store->enqueue("n1", "ana-1", "ANA", "image/png"));
    // The last field is the account in use when the upload was queued. There is no key, as the
    // upload did not succeed.
    ASSERT_EQ(recordOf("ana-1"), (PendingUpload{"n1", "ana-1", "image/png", std::nullopt, "ana"}));

    store->reset(SignOutReason::expired);
    // An expiry keeps the uploads of a named account but still empties the image cache.
    EXPECT_EQ(filesBelow(queueDir), (QStringList{"ana-1.bin", "ana-1.json"}));
    EXPECT_TRUE(filesBelow(cacheDir).isEmpty());

    // Another user signs in: the first one's upload is neither listed, sent,
    // replaced nor forgotten.
    store->useAccount("bia");
    EXPECT_TRUE(store->waiting("n1").isEmpty());
    vx::test::start(store->retryPending());
    // Still the one request from the first user, so the retry pass sent nothing.
    EXPECT_EQ(api.calls.size(), 1);
    const auto clash = vx::test::start(store->enqueue("n1", "ana-1", "BIA", "image/gif"));
    // The id is taken by a record of another account, so the new upload is refused rather than
    // written over it.
    EXPECT_EQ(clash->value(), std::nullopt);
    store->forget("ana-1");
    vx::test::start(store->enqueue("n2", "bia-1", "BIA", "image/gif"));
    // The second request is that of "bia-1"; the refused one sent nothing.
    ASSERT_EQ(api.calls.size(), 2);
    // The bytes are intact after both the clash and the forget made under the other account.
    EXPECT_EQ(readAll(bytesFile("ana-1")), "ANA");

    // Back to the first user: only its own upload goes, once.
    store->reset(SignOutReason::expired);
    store->useAccount("ana");
    EXPECT_EQ(store->waiting("n1").size(), 1);
    // The other user's record is still on disk, but it is hidden while this account is in use.
    EXPECT_TRUE(store->waiting("n2").isEmpty());
    uploadsSucceed();
    vx::test::start(store->retryPending());
    ASSERT_EQ(api.calls.size(), 3);
    // Call 2 is the third one, after the first tries of "ana-1" and "bia-1".
    EXPECT_EQ(api.calls[2].bytes, "ANA");
    EXPECT_EQ(store->undelivered("n1"), (QList<PendingUpload>{{"n1", "ana-1", "image/png", kServedKey, "ana"}}));

    // A user's sign-out deletes that user's uploads only.
    store->reset(SignOutReason::user);
    EXPECT_EQ(filesBelow(queueDir), (QStringList{"bia-1.bin", "bia-1.json"}));
    store->useAccount("bia");
    // The upload that was set aside is listed again once its own account is back.
    EXPECT_EQ(store->waiting("n2").size(), 1);
}

TEST_F(ImageStoreTest, UploadsQueuedBeforeAnAccountIsNamedGoToItOrDoNotOutliveTheSession)
{
    callsStayOpen();
    const auto unnamed = vx::test::start(store->enqueue("n1", "early", "EARLY", "image/png"));
    vx::test::start(store->enqueue("n1", "later", "LATER", "image/png"));
    // While no account is named, records without one are listed as usual.
    EXPECT_EQ(store->waiting("n1").size(), 2);

    // Named while the first upload is under way: both become that account's,
    // the finished upload included.
    store->useAccount("ana");
    api.answer(0, Outcome::uploaded(kServedKey));
    ASSERT_TRUE(unnamed->done());
    // The upload began from a record with no account. Writing that copy back with the key would
    // wipe out the name set in the meantime, so the finished record must carry both.
    EXPECT_EQ(recordOf("early"), (PendingUpload{"n1", "early", "image/png", kServedKey, "ana"}));
    EXPECT_EQ(recordOf("later")->account, "ana");

    // Records of no account are not kept across an expiry.
    auto other = std::make_unique<ImageStore>(api, root.filePath("other/uploads"), root.filePath("other/images"),
                                              inlineReader());
    vx::test::start(other->enqueue("n1", "orphan", "ORPHAN", "image/png"));
    // The record and its bytes; the request is still open, since callsStayOpen is in force for
    // this store too.
    ASSERT_EQ(filesBelow(root.filePath("other/uploads")).size(), 2);
    other->reset(SignOutReason::expired);
    // With no account on the record, nothing says whose upload it is at the next sign-in, so an
    // expiry deletes it.
    EXPECT_TRUE(filesBelow(root.filePath("other/uploads")).isEmpty());
}
