// The standard job written by hand: map the text file, parse each line's ten
// integers with std::from_chars, run the ten-operation chain and sum F. It is
// the machine's limit for that job, against which bench/standard_job.sh
// measures the engine. Usage: standard_job_limit FILE
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<size_t>(st.st_size);
  void* mapped = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  if (size && mapped == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  const char* p = static_cast<const char*>(mapped);
  const char* end = p + size;
  double sum = 0;
  long cases = 0;
  while (p < end) {
    double v[10];
    int n = 0;
    while (n < 10 && p < end) {
      while (p < end && (*p == ' ' || *p == '\n')) ++p;
      if (p == end) break;
      long x = 0;
      const auto r = std::from_chars(p, end, x);
      if (r.ec != std::errc()) {
        std::fprintf(stderr, "bad number at offset %ld\n", static_cast<long>(p - static_cast<const char*>(mapped)));
        return 1;
      }
      v[n++] = static_cast<double>(x);
      p = r.ptr;
    }
    if (n < 10) break;
    const double a = v[0] + v[1];
    const double b = a * v[2];
    const double c = b - v[3];
    const double d = c / v[4];
    const double e = d + v[5] * v[6];
    const double f = e - v[7] + v[8] * v[9];
    sum += f;
    ++cases;
  }
  std::printf("%ld cases, sum of F %.6f\n", cases, sum);
  return 0;
}
