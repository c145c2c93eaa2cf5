// The source tree has one direction: a folder of src/ may include its own headers and those of
// the folders before it in this list, never those after it. The two run-time libraries
// (lowerdev, menuex) are stand-alone and include nothing from src/.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr std::array Layers = {"base", "platform", "config", "macro", "settings", "device",
                               "apply",  "controls", "ui",     "app"};

namespace fs = std::filesystem;

struct Include {
    fs::path file;
    int line;
    std::string target;  // the folder named before the first '/', or empty
};

int rankOf(const std::string &folder)
{
    const auto it = std::find(Layers.begin(), Layers.end(), folder);
    return it == Layers.end() ? -1 : int(it - Layers.begin());
}

std::vector<Include> includesUnder(const fs::path &root)
{
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> found;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c"))
            continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (!std::regex_search(text, m, quoted))
                continue;
            const std::string path = m[1];
            const auto slash = path.find('/');
            found.push_back({entry.path(), n, slash == std::string::npos ? std::string() : path.substr(0, slash)});
        }
    }
    return found;
}

std::string where(const Include &inc)
{
    return fs::relative(inc.file, VARKEL_SOURCE_DIR).string() + ":" + std::to_string(inc.line);
}

}  // namespace

TEST(IncludeOrder, EveryFolderOfSrcIsALayer)
{
    for (const auto &entry : fs::directory_iterator(fs::path(VARKEL_SOURCE_DIR) / "src")) {
        if (entry.is_directory()) {
            EXPECT_GE(rankOf(entry.path().filename().string()), 0)
                << entry.path().filename() << " is not in the layer list";
        }
    }
}

TEST(IncludeOrder, LayersIncludeOnlyTheirOwnAndLowerFolders)
{
    const fs::path src = fs::path(VARKEL_SOURCE_DIR) / "src";
    int checked = 0;
    for (const Include &inc : includesUnder(src)) {
        const std::string from = fs::relative(inc.file, src).begin()->string();
        if (inc.target.empty())
            continue;  // a library's own header ("lowerdev.h", "menuex.h", "DeviceProtocol.h")
        ++checked;
        const int target = rankOf(inc.target);
        EXPECT_GE(target, 0) << where(inc) << " includes from an unknown folder " << inc.target;
        EXPECT_LE(target, rankOf(from)) << where(inc) << ": " << from << " includes " << inc.target
                                        << ", which lies above it";
    }
    EXPECT_GT(checked, 100);  // the walk found the tree
}

TEST(IncludeOrder, RunTimeLibrariesIncludeNothingOfSrc)
{
    for (const char *library : {"lowerdev", "menuex"})
        for (const Include &inc : includesUnder(fs::path(VARKEL_SOURCE_DIR) / library))
            EXPECT_LT(rankOf(inc.target), 0) << where(inc) << " includes " << inc.target << " of src/";
}
