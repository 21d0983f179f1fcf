#include "database/enginelibraries.h"

#include <dlfcn.h>
#include <glob.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace TEngineLibraries {

namespace {
void addFolder(std::vector<std::string> &folders, std::string folder, bool relativeToo = false)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || (folder.front() != '/' && !relativeToo))
        return;
    for (const std::string &known : folders)
        if (known == folder)
            return;
    folders.push_back(folder);
}

// One ld.so.conf file: folder lines and "include" lines with shell patterns (relative ones to the
// file's own folder); includes nest a few levels at most.
void readLoaderConfig(std::vector<std::string> &folders, const std::string &path, int depth)
{
    std::ifstream file(path);
    if (!file || depth > 4)
        return;
    std::string line;
    while (std::getline(file, line)) {
        const std::string::size_type hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        if (first == "include") {
            std::string pattern;
            while (words >> pattern) {
                if (pattern.front() != '/') {
                    const std::string::size_type slash = path.rfind('/');
                    pattern = path.substr(0, slash == std::string::npos ? 0 : slash + 1) + pattern;
                }
                glob_t found{};
                if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
                    for (size_t i = 0; i < found.gl_pathc; ++i)
                        readLoaderConfig(folders, found.gl_pathv[i], depth + 1);
                ::globfree(&found);
            }
        } else if (first != "hwcap") {
            // A folder, in the old form perhaps followed by "=type".
            addFolder(folders, first.substr(0, first.find('=')));
        }
    }
}

using DlopenFunction = void *(*)(const char *, int);

DlopenFunction loaderDlopen()
{
    static const DlopenFunction next = reinterpret_cast<DlopenFunction>(::dlsym(RTLD_NEXT, "dlopen"));
    return next;
}
} // namespace

std::vector<std::string> readSearchFolders(const char *libraryPath, const std::string &configFile)
{
    std::vector<std::string> list;
    if (libraryPath) {
        std::string part;
        for (const char *c = libraryPath;; ++c) {
            if (*c == ':' || *c == ';' || *c == '\0') {
                // As the loader reads it, an empty entry is the current folder.
                addFolder(list, part.empty() ? std::string(".") : part, true);
                part.clear();
                if (*c == '\0')
                    break;
            } else {
                part += *c;
            }
        }
    }
    readLoaderConfig(list, configFile, 0);
    for (const char *folder : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64", "/lib", "/usr/lib"})
        addFolder(list, folder);
    return list;
}

const std::vector<std::string> &searchFolders()
{
    static const std::vector<std::string> folders = readSearchFolders(std::getenv("LD_LIBRARY_PATH"), "/etc/ld.so.conf");
    return folders;
}

bool reachesLoader(const char *name, const std::vector<std::string> &folders)
{
    if (!name || std::strchr(name, '/') || std::strncmp(name, "libicu", 6) != 0)
        return true;
    for (const std::string &folder : folders)
        if (::access((folder + '/' + name).c_str(), F_OK) == 0)
            return true;
    return false;
}

} // namespace TEngineLibraries

// A name the loader cannot find fails the same way, with the loader's own message, but through a
// full path: no search, no cache.
extern "C" __attribute__((visibility("hidden"))) void *velnorDlopenAbsent(const char *file, int mode)
{
    const std::string path = std::string("/usr/lib/") + file;
    return TEngineLibraries::loaderDlopen()(path.c_str(), mode);
}

// Where the dlopen below goes on to: the loader's own for every call it must see.
extern "C" __attribute__((visibility("hidden"))) void *velnorDlopenTarget(const char *file)
{
    if (TEngineLibraries::reachesLoader(file, TEngineLibraries::searchFolders()))
        return reinterpret_cast<void *>(TEngineLibraries::loaderDlopen());
    return reinterpret_cast<void *>(&velnorDlopenAbsent);
}

#if defined(__x86_64__) && defined(__linux__)
// The loader takes the library's search folders and link namespace from the address dlopen returns
// to, so the call is handed on by a jump with the caller's return address and arguments untouched.
asm(R"(
    .text
    .globl dlopen
    .type dlopen, @function
    .p2align 4
dlopen:
    .cfi_startproc
    pushq %rdi
    .cfi_adjust_cfa_offset 8
    pushq %rsi
    .cfi_adjust_cfa_offset 8
    subq $8, %rsp
    .cfi_adjust_cfa_offset 8
    call velnorDlopenTarget
    addq $8, %rsp
    .cfi_adjust_cfa_offset -8
    popq %rsi
    .cfi_adjust_cfa_offset -8
    popq %rdi
    .cfi_adjust_cfa_offset -8
    jmp *%rax
    .cfi_endproc
    .size dlopen, .-dlopen
)");
#endif

namespace TEngineLibraries {
bool shortcutActive()
{
#if defined(__x86_64__) && defined(__linux__)
    return ::dlsym(RTLD_DEFAULT, "dlopen") != reinterpret_cast<void *>(loaderDlopen());
#else
    return false;
#endif
}
} // namespace TEngineLibraries
