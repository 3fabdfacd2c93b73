// One pass over the standard job's work file written by hand: read cases of
// 18 values in 128 KB blocks, copy each into a case vector, add one value
// (G = F + 1), copy the longer case into a 128 KB output block and write the
// blocks over an existing file, as the engine's pass reads and rewrites its
// work file. It is the floor of that pass's reads and writes, against which
// bench/standard_job.sh measures the engine's pass.
// Usage: work_file_pass_limit INPUT OUTPUT CASES (INPUT is made when missing)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kValues = 18;
constexpr std::size_t kBlock = 128 * 1024;

bool write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t put = write(fd, p, n);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// Writes CASES cases of whole numbers 1..999 to PATH.
bool make_input(const char* path, long cases) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<double> block(kBlock / 8);
  std::size_t used = 0;
  unsigned seed = 1;
  bool ok = true;
  for (long c = 0; c < cases * kValues && ok; ++c) {
    seed = seed * 1103515245u + 12345u;
    block[used++] = 1.0 + (seed >> 16) % 999;
    if (used == block.size()) {
      ok = write_all(fd, reinterpret_cast<const char*>(block.data()), used * 8);
      used = 0;
    }
  }
  ok = ok && write_all(fd, reinterpret_cast<const char*>(block.data()), used * 8);
  return close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT CASES\n", argv[0]);
    return 2;
  }
  const long cases = std::atol(argv[3]);
  struct stat st {};
  if (stat(argv[1], &st) != 0 && !make_input(argv[1], cases)) {
    std::perror(argv[1]);
    return 1;
  }
  const int in = open(argv[1], O_RDONLY);
  const int out = open(argv[2], O_WRONLY | O_CREAT, 0600);
  if (in < 0 || out < 0) {
    std::perror("open");
    return 1;
  }
  std::vector<char> input(kBlock), output(kBlock);
  constexpr std::size_t kRead = kValues * 8, kWrite = (kValues + 1) * 8;
  double vector[kValues + 1];
  std::size_t at = 0, filled = 0, put = 0;
  long done = 0;
  double sum = 0;
  for (;;) {
    if (filled - at < kRead) {
      const std::size_t left = filled - at;
      std::memmove(input.data(), input.data() + at, left);
      const ssize_t got = read(in, input.data() + left, kBlock - left);
      if (got <= 0) break;
      at = 0;
      filled = left + static_cast<std::size_t>(got);
      if (filled < kRead) break;
    }
    std::memcpy(vector, input.data() + at, kRead);
    at += kRead;
    vector[kValues] = vector[kValues - 1] + 1.0;
    sum += vector[kValues];
    if (kBlock - put < kWrite) {
      if (!write_all(out, output.data(), put)) return 1;
      put = 0;
    }
    std::memcpy(output.data() + put, vector, kWrite);
    put += kWrite;
    ++done;
  }
  if (!write_all(out, output.data(), put) || ftruncate(out, lseek(out, 0, SEEK_CUR)) != 0) return 1;
  close(in);
  close(out);
  std::printf("%ld cases, sum of G %.1f\n", done, sum);
  return 0;
}
