/* Drops the given files' pages from the page cache, and nothing else of the machine's: each file's
 * dirty pages are written back first (a clean page is the only kind the kernel drops), then
 * posix_fadvise(POSIX_FADV_DONTNEED) lets its pages go. Folders are walked.
 * Usage: evict-files PATH...   Prints nothing; exits 1 when a path could not be evicted. */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <unistd.h>

static int failures;

static int evict(const char* path, const struct stat* info, int type, struct FTW* walk)
{
    (void)info;
    (void)walk;
    if (type != FTW_F)
        return 0;
    int fd = open(path, O_RDONLY);
    if (fd < 0 || fdatasync(fd) != 0 || posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0)
    {
        perror(path);
        ++failures;
    }
    if (fd >= 0)
        close(fd);
    return 0;
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (nftw(argv[i], evict, 16, FTW_PHYS) != 0)
        {
            perror(argv[i]);
            ++failures;
        }
    return failures != 0;
}
