// folioscope-mdbimport SOURCE.mdb TARGET.sqlite
//
// Imports a Jet catalogue into a new SQLite file. It runs as a child process
// of the viewer and of folioscope-catalogue, so that libmdb never runs inside
// them: exit code 0 on success; otherwise 1 and, as the last line on stderr,
// "folioscope-mdbimport: " and the reason. While it reads, it tells its
// progress on stdout, one line at a time:
//   progress <tab> TABLE <tab> ROWS READ <tab> ROWS IN THE TABLE

#include "mdbimport/MdbImport.h"
#include "mdbimport/SqliteCatalogueWriter.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A damaged file must not fill the disk with core files; the parent limits
// the memory (HelperProcess).
void limitResources()
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
}

// The reason and the progress are read line by line: control characters (a
// damaged name can hold line breaks and tabs) are written as escapes.
std::string oneLine(const char *text)
{
    std::string line;
    for (const char *p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            line += escape;
        } else {
            line += *p;
        }
    }
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "folioscope-mdbimport: usage: folioscope-mdbimport SOURCE.mdb TARGET.sqlite\n");
        return 2;
    }
    limitResources();
    // libmdb formats numbers with printf.
    std::setlocale(LC_NUMERIC, "C");
    try {
        MdbImport source(argv[1]);
        std::mutex progressLines; // told from two reading threads
        source.setProgress([&progressLines](const std::string &table, unsigned rows, unsigned total) {
            const std::lock_guard lock(progressLines);
            std::printf("progress\t%s\t%u\t%u\n", oneLine(table.c_str()).c_str(), rows, total);
            std::fflush(stdout);
        });
        // The target is a fresh file: start it empty whatever it held.
        if (FILE *target = std::fopen(argv[2], "wb"))
            std::fclose(target);
        SqliteCatalogueWriter target(argv[2]);
        source.writeTo(target);
        target.finish();
    } catch (const std::exception &error) {
        std::fflush(stdout);
        std::fprintf(stderr, "\nfolioscope-mdbimport: %s\n", oneLine(error.what()).c_str());
        return 1;
    }
    return 0;
}
