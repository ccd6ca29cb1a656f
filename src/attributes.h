// SPDX-License-Identifier: MIT
#ifndef FAILS_ATTRIBUTES_H
#define FAILS_ATTRIBUTES_H

// The compiler's attributes the program asks for, each empty (or plain
// inline) where the compiler has no such attribute.

// FAILS_ALWAYS_INLINE: called in the loop over a record's fields, the
// readers in place cost less than the call itself; compilers that take
// the hint inline them there, where by their own measure the function is
// too large.
#if defined(__GNUC__) || defined(__clang__)
#define FAILS_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define FAILS_ALWAYS_INLINE inline
#endif

// FAILS_INLINE_WHEN_LINKED_WHOLE: the plain path costs less than a call
// to it, which clang keeps even where the program is linked whole; GCC
// inlines it unasked, and refuses the hint where the body lies in another
// file, so the hint is clang's alone.
#if defined(__clang__)
#define FAILS_INLINE_WHEN_LINKED_WHOLE __attribute__((always_inline))
#else
#define FAILS_INLINE_WHEN_LINKED_WHOLE
#endif

#endif
