/*
 * Runs gallery-script in a forked child whose standard input, output and error are temporary
 * files, then reads those files back once the child has ended. The other functions take apart the
 * dump lines in that output. dumpLine picks a line by its leading number, field and rectOf read
 * the values after the quoted text, and text unescapes the quoted text itself.
 */
#include "tests/support/gallery_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// mkstemp creates the file and fills in the Xs; only the name is kept, so the child opens it again
// by path.
std::string tempPath(const char* what) {
    std::string pattern = std::string("/tmp/gallery-test-") + what + "-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
}

}  // namespace

GalleryRun runGallery(const std::string& script, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment) {
    const std::string in = tempPath("in"), out = tempPath("out"), err = tempPath("err");
    std::ofstream(in, std::ios::binary) << script;
    GalleryRun run;
    pid_t pid = fork();
    if (pid == 0) {
        int input = open(in.c_str(), O_RDONLY);
        // There is no O_CREAT, so this relies on tempPath having created the file already.
        int output = open(out.c_str(), O_WRONLY | O_TRUNC);
        int errors = open(err.c_str(), O_WRONLY | O_TRUNC);
        dup2(input, 0);
        dup2(output, 1);
        dup2(errors, 2);
        for (const auto& [name, value] : environment) {
            // An empty value unsets the variable, so {"LANG", ""} runs with no LANG at all.
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(GALLERY_SCRIPT));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(GALLERY_SCRIPT, argv.data());
        // _exit ends the child without running the parent's exit handlers or flushing buffers it
        // copied.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal death becomes 128 plus the signal number, e.g. SIGKILL (9) gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readAll(out);
    run.err = readAll(err);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

std::string dumpLine(const std::string& out, int number) {
    const std::string prefix = std::to_string(number) + " ";
    std::string found;
    std::istringstream lines(out);
    // The trailing space in the prefix keeps "2 " from matching "21 …", and later lines overwrite
    // earlier ones, so the last dump wins.
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) found = line;
    return found;
}

std::string field(const std::string& line, const std::string& name) {
    // Fields follow the quoted text; search after its closing quote.
    size_t start = line.rfind('"');
    size_t at = line.find(" " + name, start == std::string::npos ? 0 : start);
    if (at == std::string::npos) return "";
    // For ` items=Alice|Bert cursel=0` and name "items=", this skips " items=" and yields
    // "Alice|Bert".
    at += name.size() + 1;
    size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

RECT rectOf(const std::string& line) {
    RECT r{};
    std::istringstream in(field(line, "rect="));
    char comma;
    in >> r.left >> comma >> r.top >> comma >> r.right >> comma >> r.bottom;
    return r;
}

std::string point(int x, int y) {
    return std::to_string(x) + " " + std::to_string(y);
}

std::string text(const std::string& line) {
    size_t open = line.find('"');
    if (open == std::string::npos) return "";
    std::string out;
    for (size_t i = open + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            char c = line[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        } else {
            out += line[i];
        }
    }
    return out;
}

}  // namespace testing_support
