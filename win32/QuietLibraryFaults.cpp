// How libstdc++ ends the program on a fault that nothing here catches. The
// library's own versions print the uncaught exception's demangled type, and
// build their exceptions' messages in strings of their own; the demangler,
// printf and those string instantiations make up half of this program's size.
// A GUI program has nowhere to print to, and catches none of these, so ending
// at once is all they would do. Defining them here keeps the library's
// versions out of the link; should the library call one not defined here, its
// own come back and the link fails with duplicate symbols.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx

namespace std {
// a string or vector asked to grow past what it can hold
void __throw_length_error(const char*) {
    std::abort();
}
// a position past the end of a string
void __throw_out_of_range_fmt(const char*, ...) {
    std::abort();
}
// a string made from a null pointer
void __throw_logic_error(const char*) {
    std::abort();
}
// no memory left for a container
void __throw_bad_alloc() {
    std::abort();
}
void __throw_bad_array_new_length() {
    std::abort();
}
} // namespace std
