// Pictures of the neighbouring questions, decoded ahead of time off the user-interface thread so
// that Next shows a large photo at once. What is shown, and when, does not change.
#pragma once

#include "presentation/picture_loader.h"

#include <optional>

namespace kovima {

struct LoadedTopic;

class PicturePrefetch {
  public:
    static PicturePrefetch& instance();

    // Starts decoding `path` for `target` in the background unless it is done or under way.
    void request(const QString& path, QSize target);
    // The picture decoded ahead for the file as it is on disk now (waiting for a decode under
    // way); nullopt when there is none, the file changed since, or the decode failed.
    std::optional<Picture> take(const QString& path, QSize target);
    // Forgets every picture (tests start from nothing).
    void clear();

    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  private:
    PicturePrefetch() = default;
    struct Impl;
    Impl& impl();
};

// Asks for the pictures of the questions before and after question `counter` of the topic,
// decoded for a picture box of `box` device pixels.
void prefetchNeighbourPictures(const LoadedTopic& topic, int counter, QSize box);

} // namespace kovima
