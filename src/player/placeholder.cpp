// The libmpv player lives in this library.
namespace orvane::player {
int placeholder() { return 0; }
}
