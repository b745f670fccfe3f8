// The interpreter and those of its instructions that the format programs leave alone.
#include <velm/ber.h>

#include "ber/formats/formats.h"
#include "ber/formats/get.h"
#include "ber/formats/put.h"
#include "ber/program/binding.h"
#include "ber/program/callback.h"
#include "common/items/items.h"
#include "support/layer_test.h"

namespace velm::test {
namespace {

using namespace assembler;
using Words = std::vector<uint32_t>;

constexpr Register r1{1}, r2{2};
// The fixture puts entries under the first two keys, one with octets and one with a number.
// Nothing is stored under the third until a program does so.
constexpr Key kEntry{1, 1}, kNumber{1, 2}, kAbsent{1, 3};

// Copies the assembled program into a vector, so that programs of different lengths fit in one
// table and can be compared word by word.
Words words(const auto&... pieces) {
  const auto code = program(pieces...);
  return {code.begin(), code.end()};
}

constexpr auto answer(Register reg) { return op(FinishOp::kReturn, 0, reg); }

// An instruction carries 16 bits of a constant, so the value is loaded in two halves, the low one
// first. For -7, which is fffffff9, that is fff9 and then ffff.
constexpr auto set_signed(Register reg, int32_t value) {
  return block(set(reg, value & 0xffff), numbered(LoadOp::kHigh, reg, value >> 16 & 0xffff));
}

class Program : public LayerTest {
 protected:
  Program() {
    OP_CTX_set_function(*ctx, OP_BER_get_default_callback());
    // The top bit of 80 is set, so writing this entry as an INTEGER needs a zero in front:
    // 0203008001. The literal outlives the list, so no copy is asked for.
    Z_EITEMS_add(list.get(), 1, 1, kTagOctetString, "\x80\x01", 2, 0);
    // Without data, the length of 300 is the value itself.
    Z_EITEMS_add(list.get(), 1, 2, kTagInteger, nullptr, 300, 0);
  }

  int32_t decode(const Words& code, const char* hex = "0500") {
    // The bytes are kept in a member because entries may still refer to them after the run; the
    // next call replaces them. The default, a NULL item, serves programs that only calculate.
    input = from_hex(hex);
    return OP_decode(*ctx, code.data(), list.get(), input, nullptr);
  }

  // The encoding, or the result of a failure.
  std::string encode(const uint32_t* code) {
    uint8_t out[64];
    // A value that no program here produces, so the encoder must set the length itself. The empty
    // program has to bring it down to 0.
    uint32_t length = 99;
    const Status status = OP_encode(*ctx, code, list.get(), out, &length, sizeof out);
    // A status is printed in decimal. Those in the tables have five digits, so they cannot be
    // mistaken for hex, which has two digits for each octet.
    return failed(status) ? std::to_string(status) : to_hex({out, length});
  }

  Owned<OP_CTX> ctx{OP_CTX_new_ber()};
  Owned<Z_EITEMS> list{Z_EITEMS_new()};
  Data input;
};

TEST_F(Program, WordsHaveTheirLayout) {
  // The low octet is the instruction, the next one names a register with its top bit set, and the
  // high half holds the constant: 12348190 sets r1 (81) to 1234. Labels are numbered in order of
  // appearance, so "b" is 1 in both its label and the jump. A zero word closes the program.
  EXPECT_EQ(words(label("a"), fail(Z_ERR_FAILED), label("b"), jump(JumpOp::kIfPositive, r2, "b"), set(r1, 0x1234)),
            (Words{0x00000020, 0x27110000, 0x00010020, 0x00018275, 0x12348190, 0}));
}

TEST_F(Program, RunsToTheRightResult) {
  // Loads both operands, applies one operation and returns r0, so each row below states a sum and
  // its result.
  const auto maths = [](MathsOp operation, int32_t b, int32_t c) {
    return words(set_signed(r1, b), set_signed(r2, c), op(operation, r0, r1, r2), answer(r0));
  };
  // A subroutine jump leaves the place to return to in r1, and jumping to r1 resumes at
  // answer(r0), which gives 9. Arithmetic keeps the low 32 bits: 10001 times 10001 in hex is
  // 100020001, cut to 20001. Division rounds towards zero, and INT32_MIN by -1, which C++ leaves
  // undefined, has to wrap to INT32_MIN.
  const std::pair<Words, int32_t> cases[] = {
      {{0}, 0},
      {words(fail(Z_ERR_BUFFER_TOO_SMALL), fail(7)), 7},
      {words(set_signed(r1, -5), op(FinishOp::kResult, 0, r1), fail(7)), 7},
      {words(answer(r0), fail(7)), 0},
      {words(op(JumpOp::kToWord, 2)), Z_ERR_FAILED},
      {words(op(JumpOp::kSubroutine, 1)), Z_ERR_BAD_VALUE},
      {words(jump(JumpOp::kSubroutine, r1, "sub"), answer(r0), label("sub"), set(r0, 9), op(JumpOp::kToWord, r1)), 9},
      {words(jump(JumpOp::kIfNegative, 0, "no"), jump(JumpOp::kIfNotPositive, 0, "yes"), label("no"), fail(7),
             label("yes")),
       0},
      {{0x00010020, 0x00030020, 0x00020070, 0}, Z_ERR_NOT_FOUND},  // labels 1 and 3, a jump to 2
      {{0x00040070, 0}, Z_ERR_NOT_FOUND},
      {{0x00008092, 0x12345678, 0x00800001, 0}, 0x12345678},  // r0 = the next word
      {{0x00008092, 0}, Z_ERR_FAILED},
      {{0xb0, 0}, Z_ERR_NOT_SUPPORTED},
      {{0x14, 0}, Z_ERR_BAD_VALUE},
      {words(op(MarkOp::kRestore, 1)), Z_ERR_NOT_FOUND},
      {words(op(MathsOp::kAdd, 1, 1, 1)), Z_ERR_BAD_VALUE},
      {maths(MathsOp::kMultiply, 0x10001, 0x10001), 0x20001},
      {maths(MathsOp::kDivide, -7, 2), -3},
      {maths(MathsOp::kRemainder, -7, 2), -1},
      {maths(MathsOp::kDivide, INT32_MIN, -1), INT32_MIN},
      {maths(MathsOp::kRemainder, INT32_MIN, -1), 0},
      {maths(MathsOp::kRemainder, 1, 0), Z_ERR_BAD_VALUE},
      {maths(MathsOp::kOr, 6, 3), 7},
      {maths(MathsOp::kXor, 6, 3), 5},
      {words(op(StackOp::kPush, r1), op(StackOp::kPop, r1, r2)), Z_ERR_INVALID_STATE},
      {words(set(r1, 20), label("more"), op(StackOp::kPush, r1, 5, r2), op(MathsOp::kSubtract, r1, r1, 1),
             jump(JumpOp::kIfPositive, r1, "more"), op(StackOp::kPop, r1, r1, r0), answer(r0)),
       2},
  };
  // c is a reference into the array, so subtracting the array from its address gives the row
  // number.
  for (const auto& c : cases) EXPECT_EQ(decode(c.first), c.second) << "case " << &c - cases;
}

TEST_F(Program, InspectsItems) {
  // A check leaves its mismatch bits in r0, so 0 means that the item fits.
  const auto tested = [](Code<1> check) { return words(get::test(check), answer(r0)); };
  // 64 is 01 1 00100 in binary: application class, constructed, tag 4. Against a primitive INTEGER
  // it differs in all three. a7 gives class 80 and tag 7, joined as 87, without the constructed
  // bit. Asked to move on by 5, kSibling reports the 1 step it could take, since the closing 0000
  // is not an item.
  const std::tuple<const char*, Words, int32_t> cases[] = {
      {"0400", tested(get::universal(kTagSequence)), kTagMismatch},
      {"6400", tested(get::primitive(kTagInteger)), kClassMismatch | kTagMismatch | kFormMismatch},
      {"c300", tested(op(CheckOp::kPrivate, 3)), 0},
      {"a300", tested(op(CheckOp::kContextTag, 3)), 0},
      {"1f2200", tested(op(CheckOp::kOneOf, 0, 1 << 2)), kTagMismatch},  // tag 34 is not bit 2
      {"3000", tested(op(CheckOp::kIndefinite, kTagSequence)), kClassMismatch},
      {"30800000", tested(op(CheckOp::kIndefinite, kTagSequence)), 0},
      {"30800000", words(step(MarkOp::kChild)), Z_ERR_NOT_FOUND},
      {"3080 0500 0500 0000", words(step(MarkOp::kChild), op(MarkOp::kSibling, r1, 5), answer(r1)), 1},
      {"0500 0401aa", words(step(MarkOp::kSibling), op(GetOp::kLength, r1), answer(r1)), 1},
      {"a700", words(op(GetOp::kIdentifier, r1, r2), op(MathsOp::kOr, r0, r1, r2), answer(r0)), 0x87},
      {"0a01fe", words(op(GetOp::kInteger, r1, 1), answer(r1)), -2},
      {"0a01fe", words(op(GetOp::kInteger, r1)), Z_ERR_FAILED},
      {"30", words(fail(7)), Z_ERR_FAILED},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode(std::get<1>(c), std::get<0>(c)), std::get<2>(c)) << "case " << &c - cases;
}

TEST_F(Program, BuildsItems) {
  const auto sequence = op(BuildOp::kHeader, 0, kTagSequence);
  // A mark lets a program go back. In the SEQUENCE row the NULL is written first, then version 1
  // goes inside the marked SEQUENCE and version 2 right after it, ahead of the NULL. The outer
  // length stays 3, as it covers version 1 alone. In the retag row, class 40 and tag 9 make the
  // 49.
  const std::pair<Words, const char*> cases[] = {
      {{0}, ""},
      {words(op(BuildOp::kBoolean, 5), op(BuildOp::kBoolean, 0)), "0101ff010100"},
      {words(put::integer(kEntry), op(BuildOp::kRetag, 9, 0x40)), "4903008001"},
      {words(put::null(), op(BuildOp::kSetContents, 1, 1), put::null(), op(BuildOp::kSetEncoded, 1, 1)),
       "050280018001"},
      {words(put::small_integer(kNumber), op(BuildOp::kSetContents, 1, 1)), "02028001"},
      {words(sequence, numbered(MarkOp::kSave, 0, 1), put::null(), op(MarkOp::kUnder, 1), put::version(1),
             op(MarkOp::kBeside, 1), put::version(2)),
       "30030201010201020500"},
      {words(put::integer(kNumber)), "10022"},
      {words(put::encoded(kAbsent)), "10008"},
      {words(op(BuildOp::kPrefix, 0)), "10008"},
      {words(op(BuildOp::kByRequest, 32, 1, 1)), "10011"},
      {words(get::contents(kEntry)), "10001"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode(c.first.data()), c.second) << "case " << &c - cases;
}

TEST_F(Program, AppendsContentsWithoutTheirEnd) {
  const auto append = call(Request::kAppendContents, kAbsent);
  // The three calls add to one entry, which the first creates: aa, then bb, then the inner 0500 of
  // the indefinite item without its closing 0000.
  ASSERT_OK(decode(words(get::fields(append, append, append)), "0401aa 0401bb 3080 0500 0000"));
  const Z_EITEM& entry = *find_item(list.get(), 1, 3);
  EXPECT_EQ(to_hex(bytes_of(entry)), "aabb0500");
  EXPECT_EQ(entry.data_type, kTagOctetString);
  // This entry holds a number and has no octets to append to.
  EXPECT_EQ(decode(words(call(Request::kAppendContents, kNumber)), "0401aa"), Z_ERR_BAD_DATA);
}

TEST_F(Program, ContextsRefuseWhatTheyAreNotBoundTo) {
  const Words integer = words(put::integer(kEntry));
  ASSERT_EQ(encode(integer.data()), "0203008001");
  // A null program runs the one the context already holds. The calls below rely on this, so that
  // only the callback changes between them.
  ASSERT_EQ(encode(nullptr), "0203008001");
  uint8_t out[8];
  EXPECT_EQ(OP_CTX_encode_stream(*ctx, out, nullptr, sizeof out), BerStatus::kUndefined);
  OP_CTX_set_function(*ctx, OP_BER_get_default_read_callback());
  EXPECT_EQ(encode(nullptr), "10011");
  OP_CTX_set_function(*ctx, nullptr);
  EXPECT_EQ(encode(nullptr), "10010");
  EXPECT_EQ(decode(words(get::contents(kEntry))), 2);
  // A context made for reading refuses instructions that write.
  ctx.reset(OP_CTX_new_ber_read());
  EXPECT_EQ(decode(words(put::null())), Z_ERR_NOT_SUPPORTED);

  // The context of this call is on the stack: freeing it would fail the test.
  EXPECT_OK(OP_decode_ber(words(op(FinishOp::kSetFlags, 0, OP_CTX::kOnHeap)).data(), nullptr, input, nullptr));
}

TEST_F(Program, TracingShowsEachStepTwiceFromTheNextRunOn) {
  // The callback becomes a plain function pointer and so cannot capture the log, which reaches it
  // through the second argument of OP_CTX_run(). It is called before a step with after at 0, and
  // again once the step has a result. Its own failing status must not affect the run.
  OP_CTX_set_function(*ctx, [](OP_CTX& traced, void* log, uint32_t*, Request what, int32_t after, int32_t result) {
    EXPECT_EQ(what, Request::kTrace);
    *static_cast<std::string*>(log) +=
        std::to_string(traced.pc) + (after != 0 ? "=" + std::to_string(result) + " " : ":");
    return Z_ERR_FAILED;
  });
  const Words code = words(op(FinishOp::kSetFlags, 0, OP_CTX::kTrace), jump("end"), fail(1), label("end"), fail(7));
  std::string log;
  ASSERT_OK(OP_CTX_code(*ctx, code.data()));
  // The first run switches tracing on but logs nothing; the flag stays in the context, so the
  // second run is logged. The words are flags 0, jump 1, fail(1) 2, label 3, fail(7) 4, and the
  // jump lands behind its label, so 2 and 3 do not show.
  for (int run = 0; run < 2; ++run) EXPECT_EQ(OP_CTX_run(*ctx, &log), 7);
  EXPECT_EQ(log, "0:0=0 1:1=0 4:4=7 ");
}

TEST_F(Program, FormatsWithoutAPublicFunctionWork) {
  const Data pbe = from_hex("3008 0402aabb 02020800");
  ASSERT_OK(OP_decode_ber(OP_pkcs8_encrypt_algorithm_params_decode(), list.get(), pbe, nullptr));
  EXPECT_EQ(to_hex(bytes_of(*find_item(list.get(), PK_PKCS8, PK_PKCS8_SALT))), "aabb");
  // 02020800 is 2048, small enough to be stored as a number in the length.
  EXPECT_EQ(find_item(list.get(), PK_PKCS8, PK_PKCS8_ITERATIONS)->length, 2048U);
  ASSERT_OK(Z_EITEMS_add(list.get(), PK_DH, PK_DH_PRIVATE_VALUE, 0, "\x9a", 1, 0));
  // The top bit of 9a is set, so the INTEGER gains a zero octet.
  EXPECT_EQ(encode(OP_dh_private_X509_encode()), "0202009a");
}

}  // namespace
}  // namespace velm::test
