/*
 * Loads the built module through its host and checks what a program sees of it. The first tests
 * open hosts of their own with counting allocators, and check that a host can't close while
 * something made from it lives and that nothing stays behind after it has closed. The others share
 * a fixture with an open host, its library and a context, and cover the information and setting
 * calls, the order of the algorithm table and the rules for who holds an object. Some of them
 * change the shared state and put it back before they end.
 */
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>
#include <velm/crypto_method.h>
#include <velm/random_info.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/api_test.h"

namespace velm::test {
namespace {

// A constant with an address, since set_info takes its value through a pointer.
constexpr int32_t kOfficer = Z_FIPS140_LEVEL_OFFICER;

// The count includes the descriptor that reads the folder itself, so only a difference between two
// counts means something.
size_t open_descriptors() {
  using Folder = std::filesystem::directory_iterator;
  return std::distance(Folder("/proc/self/fd"), Folder());
}

// The System V segments that this process made and has not removed.
size_t own_segments() {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  // The first line holds the column headings.
  std::getline(table, line);
  size_t count = 0;
  // The permissions are the third column and are read as text into line, only to get past them.
  // The creator's process number is the fifth. Without the file the loop doesn't run and the count
  // is 0.
  for (long key = 0, id = 0, size = 0, creator = 0; table >> key >> id >> line >> size >> creator;) {
    count += creator == getpid();
    // Drops the rest of the row, so the next reading starts at a key.
    std::getline(table, line);
  }
  return count;
}

// The bytes in allocated blocks, whoever asked for them: the module, the host or the test itself.
size_t heap_in_use() { return mallinfo2().uordblks; }

TEST(Host, RefusesWhatIsNotTheModule) {
  velm_host* host = nullptr;
  // A path that doesn't exist, a file that is no library, and a library that loads but is not the
  // module.
  for (const char* path : {"/no/such/module.so", "/dev/null", "libc.so.6"}) {
    EXPECT_EQ(velm_host_open(path, Z_FIPS140_MODE_NON_FIPS, &host), Z_ERR_MODULE_LOAD_FAILED) << path;
    EXPECT_EQ(host, nullptr);
  }
  // The count of the modes is one past the last mode, the smallest value out of range.
  EXPECT_EQ(velm_host_open(module_path(), Z_FIPS140_MODE_COUNT, &host), Z_ERR_BAD_VALUE);
}

// Each round opens in a FIPS mode, which runs the power-up tests, and gathers strong entropy, which makes a segment.
void open_use_and_close() {
  // With these hooks each block is counted, so the balance can be checked once the host has
  // closed.
  const velm_host_options options = {tracking::allocate, tracking::reallocate, tracking::release};
  velm_host* host = nullptr;
  Z_CR* object = nullptr;
  std::array<uint8_t, 32> out = {};
  uint32_t length = 0;
  const int32_t sources = Z_CR_SOURCES_STRONG;
  ASSERT_OK(velm_host_open_with(module_path(), Z_FIPS140_MODE_FIPS, &options, &host));
  ASSERT_OK(Z_CR_new(velm_host_crypto_context(host), Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA256, 0, &object));
  ASSERT_OK(Z_CR_set_info(object, Z_CR_INFO_ADD_ENTROPY, &sources));
  ASSERT_OK(Z_CR_random_bytes(object, size32(out), out.data(), &length));
  // The object still lives, so the host refuses and stays usable: the object can be freed and the
  // same host closed afterwards.
  ASSERT_EQ(velm_host_close(host), Z_ERR_INVALID_STATE);
  ASSERT_OK(Z_CR_free(object));
  ASSERT_OK(velm_host_close(host));
  ASSERT_EQ(tracking::live_blocks(), 0U);
  // RTLD_NOLOAD loads nothing and finds only what is already loaded, so null shows that the module
  // has left the process.
  ASSERT_EQ(dlopen(module_path(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The first rounds may leave what the loader keeps for the rest of the process. The process's heap is measured
// with libc's caches of freed blocks off (see CMakeLists.txt), or else it would count them as in use.
TEST(Host, UnloadsTheModuleAndLeavesNothingBehind) {
  constexpr int kRounds = 100;
  for (int round = 0; round < 10; ++round) ASSERT_NO_FATAL_FAILURE(open_use_and_close());
  const size_t descriptors = open_descriptors();
  const size_t segments = own_segments();
  const size_t heap = heap_in_use();
  for (int round = 0; round < kRounds; ++round) {
    // A failed assertion leaves only the function it stands in. Without this wrapper the loop
    // would run on with a host that was never closed.
    ASSERT_NO_FATAL_FAILURE(open_use_and_close()) << "round " << round;
    ASSERT_EQ(own_segments(), segments) << "round " << round;
  }
  EXPECT_EQ(open_descriptors(), descriptors);
  // Must agree to the byte: one small block lost in any of the hundred rounds shows here.
  EXPECT_EQ(heap_in_use(), heap);
}

// A copy of the library context shares the host's data, and so does a copy of the copy: both keep the host open.
TEST(Host, StaysOpenWhileACopyOfItsLibraryContextLives) {
  const velm_host_options options = {tracking::allocate, tracking::reallocate, tracking::release};
  velm_host* host = nullptr;
  Z_LIB_CTX* copy = nullptr;
  Z_LIB_CTX* copy_of_copy = nullptr;
  Z_CR_CTX* context = nullptr;
  Z_CR* digest = nullptr;
  std::array<uint8_t, 32> out = {};
  uint32_t length = size32(out);
  ASSERT_OK(velm_host_open_with(module_path(), Z_FIPS140_MODE_NON_FIPS, &options, &host));
  ASSERT_OK(Z_LIB_CTX_dup(velm_host_library_context(host), 0, &copy));
  // A refused close changes nothing, so the same pointer is tried again below, until the last copy
  // is gone.
  ASSERT_EQ(velm_host_close(host), Z_ERR_INVALID_STATE);
  ASSERT_OK(Z_LIB_CTX_dup(copy, 0, &copy_of_copy));
  // Frees the copy in the middle. The second copy was made from it but holds the host's data on
  // its own.
  ASSERT_OK(Z_LIB_CTX_free(copy));
  ASSERT_EQ(velm_host_close(host), Z_ERR_INVALID_STATE);

  // The remaining copy must not only exist but work, so a context and a digest are made from it.
  ASSERT_OK(Z_CR_CTX_new(copy_of_copy, 0, &context));
  ASSERT_OK(Z_CR_new(context, Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256, 0, &digest));
  EXPECT_OK(Z_CR_digest_init(digest));
  // Hashes three bytes in place: the result overwrites its input. On entry length gives the room
  // for it.
  EXPECT_OK(Z_CR_digest(digest, out.data(), 3, out.data(), &length));
  EXPECT_OK(Z_CR_free(digest));
  EXPECT_OK(Z_CR_CTX_free(context));
  // The digest and its context are gone, so only the copy of the library context can be the reason
  // for this refusal.
  ASSERT_EQ(velm_host_close(host), Z_ERR_INVALID_STATE);
  ASSERT_OK(Z_LIB_CTX_free(copy_of_copy));
  ASSERT_OK(velm_host_close(host));
  EXPECT_EQ(tracking::live_blocks(), 0U);
}

class Module : public ApiTest {
 protected:
  template <class T>
  T info(int32_t id) const {
    // The call writes through an untyped pointer, so T must be the very type that the id delivers.
    T value{};
    must(velm_host_interface(host)->get_info(library, id, &value));
    return value;
  }

  Z_STATUS try_make(int32_t type, int32_t id, uint32_t flags = 0) const {
    Z_CR* object = nullptr;
    const Z_STATUS status = Z_CR_new(context, type, id, flags, &object);
    // Frees an object that was made, so a test can ask for one just to see the status.
    const Object owner(object);
    return status;
  }

  // The context keeps the object. Callers only compare the pointer and must not free it.
  Z_CR* default_random() const {
    Z_CR* random = nullptr;
    must(Z_CR_CTX_get_info(context, Z_CR_CTX_INFO_DEFAULT_RANDOM, &random));
    return random;
  }
};

TEST_F(Module, TellsOfItself) {
  EXPECT_STREQ(velm_host_interface(host)->name, "Interface 1.0");
  EXPECT_STREQ(info<const char*>(32), "Norvane Kestrel Vellum FIPS 140-2 Module 3.0.0.17");
  // The platform's name is chosen by the size of a pointer, as these are the two builds expected.
  EXPECT_STREQ(info<const char*>(35), sizeof(void*) == 4 ? "linux-ppc-440" : "linux-x86_64");
  int32_t unused = 0;
  EXPECT_EQ(velm_host_interface(host)->get_info(library, 99, &unused), Z_ERR_NOT_SUPPORTED);

  const auto* list = info<const Z_FIPS140_ALGORITHM_LIST*>(96);
  // Type and id alone don't tell the rows apart: 4127 is listed twice under type 1, with flags
  // 0x28 and 0x50. All three together must be unique.
  std::set<std::tuple<int32_t, int32_t, uint32_t>> distinct;
  for (const auto& row : std::span(list->rows, list->count)) distinct.insert({row.type, row.id, row.flags});
  EXPECT_EQ(list->count, 163U);
  EXPECT_EQ(distinct.size(), 163U);
}

// The master rows in their order: runs of one type and one set of flags.
std::vector<std::tuple<int32_t, int32_t, uint32_t>> master_rows() {
  // A run stands for as many rows as it has ids, 163 in all. Types come back in later runs, so
  // joining two runs of the same type and flags would move rows and change the order that is
  // checked.
  const struct {
    int32_t type;
    uint32_t flags;
    std::initializer_list<int32_t> ids;
  } runs[] = {
      {11, 0, {230, 231, 232}},
      {3, 0, {0, 64, 165, 162, 163, 164, 3, 4}},
      {7, 0x84, {4098, 4130, 4131, 4132, 4133, 4097}},
      {2, 0, {0, 31, 45, 30, 29, 156, 157, 32, 33, 43, 44, 60, 61, 62, 63}},
      {1, 0x78, {19, 155}},
      {1, 0x28, {4127}},
      {1, 0x50, {4127}},
      {1, 0x78, {4103}},
      {6, 0x6, {19, 6, 4105, 4110, 4128, 4172, 4174, 4176, 4178}},
      {1, 0x78, {6, 4105}},
      {1, 0x30, {4110}},
      {1, 0x48, {4110}},
      {8, 0, {4099, 4114, 4155, 4112}},
      {6, 0x6, {7, 8, 65, 4106, 133, 130, 131, 132, 4173, 4111, 4129, 4175, 4177, 4179, 4124, 4125, 4126, 113, 116}},
      {8, 0, {4100}},
      {9, 0, {4101, 4161}},
      {5, 0, {28}},
      {8, 0, {4154}},
      {9, 0, {4102}},
      {2, 0, {37, 38, 39, 40, 98, 5, 97, 118, 120, 121, 122, 123, 4153, 4150, 4151, 4152, 4147, 4148, 4149}},
      {2, 0, {142, 141, 144, 143, 198, 201, 146, 145, 148, 147, 199, 202, 150, 149, 152, 151, 200, 203}},
      {4, 0, {4096, 4181, 4108, 4134, 4109, 4107, 4113, 4135, 4122, 4136, 4156, 4157, 4158, 4159, 4160, 4121, 4145}},
      {10, 0, {4139, 4137, 4138, 4140, 4141, 4142, 4143, 4144}},
      {2, 0, {213, 214, 215, 216, 217, 218, 227}},
      {10, 0, {4162, 4163, 4164, 4165, 4166}},
      {1, 0x28, {4167}},
      {1, 0x50, {4167}},
      {1, 0x28, {4168}},
      {1, 0x50, {4168}},
      {1, 0x28, {4169}},
      {1, 0x50, {4169}},
      {1, 0x28, {4170}},
      {1, 0x50, {4170}},
      {1, 0x28, {4171}},
      {1, 0x50, {4171}},
  };
  std::vector<std::tuple<int32_t, int32_t, uint32_t>> rows;
  for (const auto& run : runs) {
    for (const int32_t id : run.ids) rows.emplace_back(run.type, id, run.flags);
  }
  return rows;
}

// The supported algorithms are the master rows, and the search takes the first row that fits: so their order counts.
TEST_F(Module, ListsTheMasterRowsInOrder) {
  const auto* list = info<const Z_FIPS140_ALGORITHM_LIST*>(Z_FIPS140_INFO_ALGORITHMS);
  const auto expected = master_rows();
  // Stops the test here if the lengths differ, as the loop below would otherwise read past the end
  // of the list.
  ASSERT_EQ(list->count, expected.size());
  for (size_t row = 0; row < expected.size(); ++row) {
    const Z_FIPS140_ALGORITHM& listed = list->rows[row];
    EXPECT_EQ(std::tuple(listed.type, listed.id, listed.flags), expected[row]) << "row " << row + 1;
  }
}

// Claims success without locking anything, so a test that installs it has to put the former
// callback back.
int32_t no_lock(int32_t, int32_t, const char*, int32_t) { return 1; }
// This and the next function have addresses of their own, which shows whether they were taken, but
// pass everything on to the tracker.
void* other_allocate(size_t size) { return tracking::allocate(size); }
void other_release(void* block) { tracking::release(block); }

TEST_F(Module, AnswersEachInformationAndSettingIdAsListed) {
  const Z_FIPS140_INTERFACE_1_0& face = *velm_host_interface(host);
  // A null library asks for the answers of the module itself. It says FIPS mode and the user
  // level, while the fixture's library is in non-FIPS mode, so the two must not be confused.
  const struct {
    Z_LIB_CTX* library;
    int32_t id;
    Z_STATUS status;
    uint32_t value;  // when the status is 0
  } questions[] = {
      {nullptr, Z_FIPS140_INFO_MODE, Z_OK, Z_FIPS140_MODE_FIPS},
      {nullptr, Z_FIPS140_INFO_LEVEL, Z_OK, Z_FIPS140_LEVEL_USER},
      {library, Z_FIPS140_INFO_MODE, Z_OK, Z_FIPS140_MODE_NON_FIPS},
      {nullptr, Z_FIPS140_INFO_CAPABILITIES, Z_OK, 0},
      {nullptr, Z_FIPS140_INFO_CRYPTO_OPTIONS, Z_OK, 0},
      {nullptr, Z_FIPS140_INFO_DEVICE, Z_ERR_NOT_AVAILABLE},
      {library, 1, Z_ERR_NOT_SUPPORTED},
      {library, 99, Z_ERR_NOT_SUPPORTED},
      {library, -1, Z_ERR_NOT_SUPPORTED},
  };
  for (const auto& question : questions) {
    SCOPED_TRACE(question.id);
    // A value that no row expects, so a call that reports success without writing an answer is
    // caught.
    uint32_t value = 0xdeadbeef;
    EXPECT_EQ(face.get_info(question.library, question.id, &value), question.status);
    if (question.status == Z_OK) {
      EXPECT_EQ(value, question.value);
    }
  }
  EXPECT_EQ(face.get_info(library, Z_FIPS140_INFO_MODE, nullptr), Z_ERR_NULL_ARG);

  // With a null library the two test settings differ: one misses the argument, the other is
  // denied. A null value is refused for the level but taken for the options.
  const int32_t force = 0;
  EXPECT_EQ(face.set_info(nullptr, Z_FIPS140_INFO_SHORT_TESTS, &force), Z_ERR_NULL_ARG);
  EXPECT_EQ(face.set_info(nullptr, Z_FIPS140_INFO_FULL_TESTS, &force), Z_ERR_DENIED);
  EXPECT_EQ(face.set_info(library, Z_FIPS140_INFO_LEVEL, nullptr), Z_ERR_NULL_ARG);
  EXPECT_EQ(face.set_info(library, Z_FIPS140_INFO_CRYPTO_OPTIONS, nullptr), Z_OK);
  EXPECT_EQ(face.set_info(library, 7, &force), Z_ERR_NOT_SUPPORTED);
}

// A set of hooks that lacks one is refused as a whole, without an error; the lock callback beside them is taken.
TEST_F(Module, TakesTheLockCallbackBesideIncompleteHooks) {
  const Z_FIPS140_INTERFACE_1_0& face = *velm_host_interface(host);
  Z_FIPS140_HOOKS before = {};
  ASSERT_OK(face.get_info(nullptr, Z_FIPS140_INFO_HOOKS, &before));
  // The second hook, the one for reallocation, is missing.
  const Z_FIPS140_HOOKS incomplete = {other_allocate, nullptr, other_release, no_lock};
  EXPECT_OK(face.set_info(library, Z_FIPS140_INFO_HOOKS, &incomplete));
  Z_FIPS140_HOOKS after = {};
  // Asked without a library although the hooks were set through one: they belong to the module as
  // a whole.
  ASSERT_OK(face.get_info(nullptr, Z_FIPS140_INFO_HOOKS, &after));
  EXPECT_EQ(after.allocate, before.allocate);
  EXPECT_EQ(after.reallocate, before.reallocate);
  EXPECT_EQ(after.release, before.release);
  EXPECT_EQ(after.lock, no_lock);
  // Puts the real callback back, which would otherwise stay replaced for the rest of the module's
  // use.
  ASSERT_OK(face.set_info(library, Z_FIPS140_INFO_LOCK_CB, reinterpret_cast<const void*>(before.lock)));
}

TEST_F(Module, KeepsTheStateOfALibraryInitialisedTwice) {
  const Z_FIPS140_INTERFACE_1_0& face = *velm_host_interface(host);
  Z_FIPS140_MODULE_DATA* data = nullptr;
  ASSERT_OK(Z_LIB_CTX_get_info(library, Z_LIB_CTX_INFO_MODULE_DATA, &data));
  Z_FIPS140_STATE* const state = data->state;
  // Moves the level away from the user level first. A second initialisation that built a new state
  // would lose it.
  ASSERT_OK(face.set_info(library, Z_FIPS140_INFO_LEVEL, &kOfficer));
  EXPECT_OK(face.library_init(data));
  EXPECT_EQ(data->state, state);
  EXPECT_EQ(module_info(Z_FIPS140_INFO_MODE), Z_FIPS140_MODE_NON_FIPS);
  EXPECT_EQ(module_info(Z_FIPS140_INFO_LEVEL), Z_FIPS140_LEVEL_OFFICER);
  // Matches the extra library_init above. The fixture's own hold on the library stays.
  EXPECT_OK(face.library_free(data));
}

TEST_F(Module, FindsARowByTypeIdAndFlags) {
  // SHA-1 is listed, so asking for it in hardware is answered as not available. An id under the
  // wrong type, or with flags that no row offers, is not found at all.
  EXPECT_OK(try_make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1, Z_CR_SUB_SOFTWARE_ONLY));
  EXPECT_EQ(try_make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1, Z_CR_SUB_HARDWARE_ONLY), Z_ERR_NOT_AVAILABLE);
  EXPECT_EQ(try_make(Z_CR_TYPE_CIPHER, Z_CR_ID_SHA1), Z_ERR_NOT_FOUND);
  EXPECT_EQ(try_make(Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA1), Z_ERR_NOT_FOUND);
  EXPECT_EQ(try_make(Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA1, Z_CR_SUB_SIGN), Z_ERR_NOT_FOUND);
}

TEST_F(Module, OffersOnlyWhatTheContextsTableHolds) {
  // The row with the type NONE ends the table, and the search would run on without it.
  const Z_CR_IMP table[] = {{Z_CR_TYPE_DIGEST, Z_CR_ID_MD5}, {Z_CR_TYPE_NONE, Z_CR_ID_UNKNOWN}};
  const Z_CR_IMP* whole = std::exchange(context->implementations, table);
  EXPECT_OK(try_make(Z_CR_TYPE_DIGEST, Z_CR_ID_MD5));
  EXPECT_EQ(try_make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1), Z_ERR_NOT_FOUND);
  // The row works although it has no getter: the table only says what is offered, and the module
  // finds the method.
  EXPECT_EQ(table[0].getter, nullptr);
  // The table is local to this test, so the context must not keep it. The checks above don't stop
  // the test on failure, and this line is always reached.
  context->implementations = whole;
}

TEST_F(Module, ReplacesTheDefaultRandomObjectOnlyWhenNothingElseHoldsIt) {
  Object fresh = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA256);
  // A second object in the context, besides the one to be installed, is what makes the replacement
  // fail.
  Object other = make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1);
  Z_CR* old = default_random();
  ASSERT_NE(old, nullptr);
  // After a refusal nothing has changed hands: the old object stays the default and the test still
  // owns fresh.
  EXPECT_EQ(Z_CR_CTX_set_info(context, Z_CR_CTX_INFO_DEFAULT_RANDOM, fresh.get()), Z_ERR_INVALID_STATE);
  EXPECT_EQ(default_random(), old);
  other.reset();
  ASSERT_OK(Z_CR_CTX_set_info(context, Z_CR_CTX_INFO_DEFAULT_RANDOM, fresh.get()));
  // On success the context owns the object, so the test gives up its hold, or it would be freed
  // twice.
  Z_CR* handed_over = fresh.release();
  EXPECT_EQ(default_random(), handed_over);

  // And back to a front, which holds a second object.
  fresh = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM);
  ASSERT_OK(Z_CR_CTX_set_info(context, Z_CR_CTX_INFO_DEFAULT_RANDOM, fresh.get()));
  EXPECT_EQ(default_random(), fresh.release());
}

TEST_F(Module, KeepsAContextAliveForItsObjects) {
  Z_CR_CTX* second = nullptr;
  Z_CR* digest = nullptr;
  ASSERT_OK(Z_CR_CTX_new(library, 0, &second));
  ASSERT_OK(Z_CR_new(second, Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1, 0, &digest));
  const Object owner(digest);
  // Gives up only the caller's hold. The digest still needs the context, which has to last until
  // the last object is freed.
  ASSERT_OK(Z_CR_CTX_free(second));
  // Making a copy after the free reaches into the context once more, and the copy has to be usable
  // too.
  EXPECT_OK(Z_CR_digest_init(duplicate(owner).get()));
}

}  // namespace
}  // namespace velm::test
