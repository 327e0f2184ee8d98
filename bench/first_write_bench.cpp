// What painting a framebuffer the first time costs in fresh memory of each
// kind the X11 presenter could draw into, at the gallery's size at scale 1
// (538x429) and scale 2 (1076x858): the memory taken, all its pages supplied
// in one call, every pixel written once. In a warm heap the writing alone
// is a few hundred microseconds at scale 2; on virtual machines that map a
// process's pages lazily, each 4 KB page first written costs several
// microseconds more, kernel-supplied or not, and a huge page that once.
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t framebufferBytes(int scale) {
    return static_cast<size_t>(538 * scale) * static_cast<size_t>(429 * scale) * sizeof(uint32_t);
}

void populate(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    madvise(memory, bytes, MADV_POPULATE_WRITE);
#endif
}

void paint(void* memory, size_t bytes) {
    auto* pixels = static_cast<uint32_t*>(memory);
    std::fill(pixels, pixels + bytes / sizeof(uint32_t), 0xC0C0C0u);
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
}

template <typename Take, typename Release>
void measure(benchmark::State& state, Take take, Release release) {
    const size_t bytes = framebufferBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        void* memory = take(bytes);
        paint(memory, bytes);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        release(memory, bytes);
    }
}

// The shared segment the framebuffer used to live in.
void BM_FirstWriteSharedSegment(benchmark::State& state) {
    measure(
        state,
        [](size_t bytes) {
            const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (id < 0) std::abort();
            void* memory = shmat(id, nullptr, 0);
            shmctl(id, IPC_RMID, nullptr);
            if (memory == reinterpret_cast<void*>(-1)) std::abort();
            populate(memory, bytes);
            return memory;
        },
        [](void* memory, size_t) { shmdt(memory); });
}

void* mapAnonymous(size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    return memory;
}

void BM_FirstWriteSmallPages(benchmark::State& state) {
    measure(
        state,
        [](size_t bytes) {
            void* memory = mapAnonymous(bytes);
            populate(memory, bytes);
            return memory;
        },
        [](void* memory, size_t bytes) { munmap(memory, bytes); });
}

// Whole huge pages, aligned, as the presenter takes them for a large
// framebuffer.
void BM_FirstWriteHugePages(benchmark::State& state) {
    measure(
        state,
        [](size_t bytes) {
            const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            char* mapped = static_cast<char*>(mapAnonymous(length + kHugePage));
            char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mapped) + kHugePage - 1) /
                                                    kHugePage * kHugePage);
            if (aligned != mapped) munmap(mapped, static_cast<size_t>(aligned - mapped));
            munmap(aligned + length, kHugePage - static_cast<size_t>(aligned - mapped));
            madvise(aligned, length, MADV_HUGEPAGE);
            populate(aligned, length);
            return static_cast<void*>(aligned);
        },
        [](void* memory, size_t bytes) { munmap(memory, (bytes + kHugePage - 1) / kHugePage * kHugePage); });
}

}  // namespace

BENCHMARK(BM_FirstWriteSharedSegment)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstWriteSmallPages)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstWriteHugePages)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
