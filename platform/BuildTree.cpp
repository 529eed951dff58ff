/*
 * Compares the running program's folder with the build tree compiled in as KESTRUNE_BUILD_TREE.
 */
#include "platform/BuildTree.h"

#include <unistd.h>

#include <climits>

#ifndef KESTRUNE_BUILD_TREE
#define KESTRUNE_BUILD_TREE ""
#endif

bool IsBuildOutputFolder(const std::string& programFolder, const std::string& buildTree) {
    // An empty tree, the default, always answers false. With tree "/b", the folders "/b/bin/" and
    // "/b/tests/unit/" match, while "/b/stage/bin/" does not.
    if (buildTree.empty() || programFolder.empty() || programFolder.back() != '/') return false;
    if (programFolder == buildTree + "/bin/") return true;
    for (const char* tree : {"/tests/", "/bench/", "/tools/"})
        if (programFolder.starts_with(buildTree + tree)) return true;
    return false;
}

bool RunsFromBuildTree() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    std::string path(buffer, static_cast<std::size_t>(n));
    // Keeps the text up to and including the last '/'.
    path.resize(path.rfind('/') + 1);
    return IsBuildOutputFolder(path, KESTRUNE_BUILD_TREE);
}
