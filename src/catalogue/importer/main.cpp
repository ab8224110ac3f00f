// folioscope-mdbimport SOURCE.mdb TARGET.sqlite
//
// Imports a Jet catalogue into a new SQLite file. It runs as a child process
// of the viewer and of folioscope-catalogue, so that libmdb never runs inside
// them: exit code 0 on success; otherwise 1 and, as the last line on stderr,
// "folioscope-mdbimport: " and the reason.

#include "MdbImport.h"
#include "SqliteCatalogueWriter.h"

#include <clocale>
#include <cstdio>
#include <exception>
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
        // The target is a fresh file: start it empty whatever it held.
        if (FILE *target = std::fopen(argv[2], "wb"))
            std::fclose(target);
        SqliteCatalogueWriter target(argv[2]);
        source.writeTo(target);
        target.finish();
    } catch (const std::exception &error) {
        std::fflush(stdout);
        std::fprintf(stderr, "\nfolioscope-mdbimport: %s\n", error.what());
        return 1;
    }
    return 0;
}
