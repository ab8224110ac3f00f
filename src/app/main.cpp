#include "app/FolioApplication.h"

int main(int argc, char **argv)
{
    FolioApplication app(argc, argv);
    return 0;
}
