// Linked into every test: a test that does not run through own-home (added
// with a bare add_test, or started by hand) would read and write the user's
// own settings, data and caches. It stops before main instead, saying why.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path variable(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? fs::path(value).lexically_normal() : fs::path();
}

bool inside(const fs::path &path, const fs::path &folder)
{
    const fs::path rest = path.lexically_relative(folder);
    return !path.empty() && !rest.empty() && *rest.begin() != "..";
}

[[noreturn]] void refuse(const std::string &why)
{
    std::fprintf(stderr,
                 "own-home: %s. Every test runs with a HOME of its own under %s: register it with "
                 "pokori_add_test or pokori_test_home (tests/CMakeLists.txt).\n",
                 why.c_str(), POKORI_TEST_HOMES);
    std::exit(2);
}

const bool ownHomeChecked = [] {
    const fs::path homes = fs::path(POKORI_TEST_HOMES).lexically_normal();
    const fs::path home = variable("HOME");
    if (!inside(home, homes) || home.parent_path() != homes)
        refuse("HOME is \"" + home.string() + "\", not a test's folder");
    std::error_code error;
    if (!fs::is_directory(home, error))
        refuse("HOME \"" + home.string() + "\" is no folder");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        if (const fs::path path = variable(name); !inside(path, home))
            refuse(std::string(name) + " is \"" + path.string() + "\", not inside HOME");
    }
    return true;
}();

} // namespace
