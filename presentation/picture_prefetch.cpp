// Pictures of the neighbouring questions, decoded ahead of time off the user-interface thread.
#include "presentation/picture_prefetch.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "content/loaded_topic.h"
#include "content/topic_file.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThreadPool>
#include <condition_variable>
#include <list>
#include <mutex>

namespace kovima {
namespace {

// A file as it was when its decode began; a different stamp means the file changed.
struct Stamp {
    qint64 size = -1;
    qint64 modified = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

struct Entry {
    QString path;
    QSize target;
    Stamp stamp;
    bool ready = false;
    Picture picture;
};

// The two neighbours, the picture on show and one more are plenty; older entries are dropped.
constexpr std::size_t MaxEntries = 4;

} // namespace

struct PicturePrefetch::Impl {
    std::mutex mutex;
    std::condition_variable done;
    std::list<std::shared_ptr<Entry>> entries; // newest first
};

PicturePrefetch& PicturePrefetch::instance() {
    static PicturePrefetch prefetch;
    return prefetch;
}

PicturePrefetch::Impl& PicturePrefetch::impl() {
    static Impl data;
    return data;
}

void PicturePrefetch::request(const QString& path, QSize target) {
    Impl& d = impl();
    const QString key = QFileInfo(path).absoluteFilePath();
    const Stamp stamp = stampOf(key);
    if (stamp.size < 0)
        return;
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(d.mutex);
        for (const auto& e : d.entries) {
            if (e->path == key && e->target == target && e->stamp == stamp)
                return;
        }
        entry = std::make_shared<Entry>();
        entry->path = key;
        entry->target = target;
        entry->stamp = stamp;
        d.entries.push_front(entry);
        // Drop the oldest entries beyond the limit, finished or not: a decode under way keeps its
        // entry alive and finishes unseen.
        while (d.entries.size() > MaxEntries)
            d.entries.pop_back();
    }
    QThreadPool::globalInstance()->start([entry, &d] {
        Picture picture;
        try {
            picture = loadPicture(entry->path, entry->target);
        } catch (const IoError&) {
            picture.failure = PictureFailure::Corrupt; // the display reads it again and reports
        }
        {
            std::lock_guard lock(d.mutex);
            entry->picture = std::move(picture);
            entry->ready = true;
        }
        d.done.notify_all();
    });
}

std::optional<Picture> PicturePrefetch::take(const QString& path, QSize target) {
    Impl& d = impl();
    const QString key = QFileInfo(path).absoluteFilePath();
    const Stamp stamp = stampOf(key);
    std::unique_lock lock(d.mutex);
    for (const auto& e : d.entries) {
        if (e->path != key || e->target != target)
            continue;
        if (!(e->stamp == stamp))
            return std::nullopt;
        // A decode under way is nearer its end than a new one would be.
        d.done.wait(lock, [&e] { return e->ready; });
        if (!e->picture.ok())
            return std::nullopt;
        return e->picture;
    }
    return std::nullopt;
}

void PicturePrefetch::clear() {
    Impl& d = impl();
    std::lock_guard lock(d.mutex);
    d.entries.clear();
}

void prefetchNeighbourPictures(const LoadedTopic& topic, int counter, QSize box) {
    const int n = topic.NumberOfQuestions;
    for (const int row : {counter + 1, counter - 1}) {
        if (row < 1 || row > n)
            continue;
        const QString& media = topic.QuestionArray[static_cast<size_t>(row)].media;
        if (mediaKindOf(media) != MediaKind::Picture)
            continue;
        if (const auto path = KovimaFolder().findInside(KovimaFolder::MediaFiles, media))
            PicturePrefetch::instance().request(*path, box);
    }
}

} // namespace kovima
