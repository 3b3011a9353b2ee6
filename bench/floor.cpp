// The cheapest process a C++ program built here can be.
int main() {
    return 0;
}
