#pragma once

#include <string>
#include <vector>

namespace Vev {

// The pieces of a stored id list ("a,b,"): the texts between commas; a trailing comma gives no
// extra piece, two commas in a row give an empty one.
inline std::vector<std::string> SplitIdList(const std::string& list) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start < list.size()) {
        const size_t comma = list.find(',', start);
        if (comma == std::string::npos) {
            ids.push_back(list.substr(start));
            break;
        }
        ids.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

}  // namespace Vev
