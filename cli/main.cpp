#include "cli/converter.h"

int main(int argc, char *argv[])
{
    return pigmora::cli::runConverter(std::vector<std::string>(argv + 1, argv + argc));
}
