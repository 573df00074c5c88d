// A scratch source tree for the developer tools' fuzz targets: a private folder with the
// subfolders the tools look for, the process inside one of them while an input runs, the
// program's MMI tables built once, and message boxes answered at once.
#pragma once
#include <string>

// Once per process: makes the tree (DATABASE, MMI, WIN under a fresh folder in /tmp), builds the
// MMI tables and installs a silent message box.  Returns the tree's root.
const std::string& Fuzz_tree_start();
// Writes a file of the tree (path relative to its root) with the given bytes.
void Fuzz_tree_write(const char* path, const unsigned char* data, size_t size);
// Empties the tree's folders of everything an earlier input left.
void Fuzz_tree_clear();
