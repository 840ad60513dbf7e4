#include <cstdio>
int main() {
    std::fprintf(stderr, "deepnib: the game loop is not wired yet\n");
    return 2;
}
