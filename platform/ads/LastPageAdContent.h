#pragma once
// The house ad ("last page") a manager shows when no paid ad fills: the publisher's own
// promotion. Field names are also the keys of its JSON form.

#include <string>

namespace adsdk {

struct LastPageAdContent {
    std::string headline;
    std::string adText;
    std::string destinationURL;
    std::string imageURL;
    std::string iconURL;
};

}  // namespace adsdk
