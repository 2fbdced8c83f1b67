// Linked with one layer whole and the layers below it (see CMakeLists.txt).
