/* The least a disassembler process can do: start, read the input file, and
   write 1024 short lines to the output file. */
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FILE* in = fopen(argv[1], "rb");
    FILE* out = fopen(argv[2], "wb");
    if (in == NULL || out == NULL) return 1;
    char buffer[65536];
    unsigned long sum = 0;
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) sum += buffer[got - 1];
    for (int i = 0; i < 1024; ++i) fprintf(out, " %04X  %3X  NOP %lu\r\n", i, i, sum & 1);
    fclose(in);
    return fclose(out) == 0 ? 0 : 1;
}
