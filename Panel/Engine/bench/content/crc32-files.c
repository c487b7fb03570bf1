/* The host baseline of the package import's check: prints the zlib CRC-32 of each file named,
 * read in blocks of 64 KB. Built by run-content-bench with the host compiler, run after `cp`. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <zlib.h>

enum { kBlockSize = 65536 };

int main(int argc, char** argv)
{
    static unsigned char block[kBlockSize];
    for (int i = 1; i < argc; ++i)
    {
        int file = open(argv[i], O_RDONLY);
        if (file < 0)
            return 1;
        uLong crc = crc32(0, Z_NULL, 0);
        ssize_t count = 0;
        while ((count = read(file, block, kBlockSize)) > 0)
            crc = crc32(crc, block, (uInt)count);
        close(file);
        if (count < 0)
            return 1;
        printf("%08lx %s\n", crc, argv[i]);
    }
    return 0;
}
