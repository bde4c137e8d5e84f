#include "app/Entry.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return runSprindle();
}
