// A C++ program that starts and ends at once, linked like kasso: the floor for its start-up.
#include <string>

int main(int argc, char** argv) {
  const std::string name = argc > 0 ? argv[0] : "";
  return name.empty() ? 1 : 0;
}
