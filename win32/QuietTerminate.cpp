// libstdc++'s default terminate handler prints the demangled type of the
// exception that was not caught; the demangler and printf it brings make up
// a third of this program's size. A GUI program has nowhere to print to, so
// ending at once is all the handler would do. Defining it here keeps the
// library's version out of the link.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx
