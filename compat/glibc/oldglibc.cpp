// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The portable Linux programs are built against Debian 11's glibc (2.31) and
// link Debian 12's libstdc++ statically, whose objects were compiled for
// glibc 2.36. Everything they would otherwise take from a glibc newer than
// 2.28 (Debian 10, UOS 20) is here, as glibc itself does it.

#include <pthread.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

// glibc 2.29 gave exp, exp2, log, log2 and pow new symbol versions, which
// leave out the old System V error handling (errno is set the same way);
// both versions compute with the same code, new in 2.28. Defined here, in
// the program, every call of them goes to the old version, which every
// glibc has.
#if defined(__x86_64__)
#define VORNIK_FIRST_GLIBC "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define VORNIK_FIRST_GLIBC "GLIBC_2.17"
#else
#error "the portable build is for x86_64 and arm64"
#endif
#define VORNIK_OLD_VERSION(name) __asm__(".symver vornik_old_" #name ", " #name "@" VORNIK_FIRST_GLIBC)
VORNIK_OLD_VERSION(exp);
VORNIK_OLD_VERSION(exp2);
VORNIK_OLD_VERSION(log);
VORNIK_OLD_VERSION(log2);
VORNIK_OLD_VERSION(pow);

// Hidden: the program's own calls come here, while glibc's dynamic linker,
// asked for the old versions, finds glibc's, and the system's libraries keep
// theirs.
#define VORNIK_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

double vornik_old_exp(double);
double vornik_old_exp2(double);
double vornik_old_log(double);
double vornik_old_log2(double);
double vornik_old_pow(double, double);
VORNIK_HIDDEN double exp(double x) { return vornik_old_exp(x); }
VORNIK_HIDDEN double exp2(double x) { return vornik_old_exp2(x); }
VORNIK_HIDDEN double log(double x) { return vornik_old_log(x); }
VORNIK_HIDDEN double log2(double x) { return vornik_old_log2(x); }
VORNIK_HIDDEN double pow(double x, double y) { return vornik_old_pow(x, y); }

// glibc 2.32 tells libstdc++ through this whether the process has one
// thread, so that reference counts may skip their atomic instructions. Zero
// says "maybe more than one": always atomic, as before 2.32.
VORNIK_HIDDEN char __libc_single_threaded = 0;  // NOLINT(bugprone-reserved-identifier): glibc's name

// std::random_device's default source since glibc 2.36; glibc draws it from
// getrandom (2.25) too, and ends the process where the kernel cannot give
// randomness rather than return a number that is not random.
VORNIK_HIDDEN std::uint32_t arc4random() {
    std::uint32_t value = 0;
    for (;;) {
        const ssize_t got = getrandom(&value, sizeof value, 0);
        if (got == static_cast<ssize_t>(sizeof value)) {
            return value;
        }
        if (got >= 0 || errno != EINTR) {
            std::abort();
        }
    }
}

// libstdc++'s condition variables wait on the steady clock with this since
// glibc 2.30. As libstdc++ does without it: wait until the same moment on
// the system clock; the caller checks its own clock when woken.
VORNIK_HIDDEN int pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                                         const struct timespec* until) {
    if (clock == CLOCK_REALTIME) {
        return pthread_cond_timedwait(condition, mutex, until);
    }
    if (clock != CLOCK_MONOTONIC) {
        return EINVAL;
    }
    timespec now{};
    timespec realNow{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_REALTIME, &realNow);
    constexpr std::int64_t kBillion = 1'000'000'000;
    const std::int64_t left = (until->tv_sec - now.tv_sec) * kBillion + (until->tv_nsec - now.tv_nsec);
    const std::int64_t real = realNow.tv_sec * kBillion + realNow.tv_nsec + (left > 0 ? left : 0);
    const timespec realUntil{static_cast<time_t>(real / kBillion), static_cast<long>(real % kBillion)};
    return pthread_cond_timedwait(condition, mutex, &realUntil);
}
}
