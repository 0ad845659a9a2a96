// The `pictures` library is nothing but its compiled-in resources; CMake still wants one source
// file of the library's own.
