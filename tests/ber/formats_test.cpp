/*
 * Checks the BER decoders and encoders against vectors, DER files from elsewhere and hand-written
 * hex. A decoder turns bytes into entries of an item list and an encoder turns such a list back
 * into bytes, so the tests meet in the list: entries_of() and list_of() convert between it and
 * lines of text, and round_trip() goes from bytes to list and back. Vector cases name their
 * function as text, which the two maps turn into a pointer. Failures are checked as closely as
 * successes: statuses, untouched output, truncated input and failing allocations.
 */
#include <velm/ber.h>

#include <set>
#include <sstream>

#include "support/api_test.h"

namespace velm::test {
namespace {

using List = std::unique_ptr<Z_EITEMS, Free>;

// "type id data-type xBYTES" or "type id data-type #INTEGER" for each entry.
using Entries = std::multiset<std::string>;

// clang-format off
#define ENCODER(name) {#name, PK_encode_##name}
#define DECODER(name) {#name, PK_decode_##name}
// The names found in both maps. round_trip() looks its format up in each with at(), which throws
// for a missing name, so it accepts only the formats listed here.
#define PAIRED(F) \
  F(rsa_public_key), F(rsa_private_key), F(oaep_params), F(public_key_info), F(signature_info), F(pkcs8_private_key), \
  F(pkcs8_enc_private_key), F(attribute), F(unauth_attr), F(attribute_value), F(dsa_parameters), F(dsa_public_key), \
  F(dsa_private_key), F(dh_pkcs3), F(dh_x509_param), F(dh_public_key), F(dh_x509_public_key), F(dh_private_key)

// The keys are the names that the "encoder" and "decoder" fields of the vector file use. Each
// entry needs at least one vector case, because the tests compare the number of names seen with
// the size of the map.
const std::map<std::string, PK_ENCODER*> kEncoders = {
    PAIRED(ENCODER), ENCODER(signature), ENCODER(pkcs8_enc_algorithm_params), ENCODER(dsa_pkcs8_params),
    ENCODER(dsa_pubkeyinfo_keyfield), ENCODER(dsa_pkcs8_keyfield)};
const std::map<std::string, PK_DECODER*> kDecoders = {PAIRED(DECODER), DECODER(pkcs8_dsa_private_key)};
// clang-format on

std::vector<Case> fixtures(const std::string& direction) {
  std::vector<Case> cases = read_cases(project_vectors("ber/formats.rsp"));
  // A case that has both a decoder and an encoder field is kept for either direction, so one
  // vector can serve both tests.
  std::erase_if(cases, [&](const Case& c) { return !c.has(direction); });
  return cases;
}

Entries entries_of(const Case& c) {
  // A multiset compares without regard to the order of entries but still notices one that appears
  // twice.
  Entries entries;
  for (size_t i = 0; i < c.fields.count("entry"); ++i) entries.insert(c.text("entry", i));
  return entries;
}

Entries entries_of(const List& list) {
  Entries entries;
  for (const Z_EITEM* entry : std::span(list->entries, list->count)) {
    // An entry without data holds a small number in its length instead. Type 114, id 3, data type
    // 2 with null data and length 2 becomes "114 3 2 #2", while the same entry with the single
    // octet 02 would end in "x02".
    entries.insert(
        std::to_string(entry->type) + " " + std::to_string(entry->id) + " " + std::to_string(entry->data_type) +
        (entry->data != nullptr ? " x" + to_hex({entry->data, entry->length}) : " #" + std::to_string(entry->length)));
  }
  return entries;
}

// INTEGERs lose their leading zero, which the encoders must put back.
List list_of(const Entries& entries) {
  List list(Z_EITEMS_new());
  for (const std::string& text : entries) {
    int32_t type = 0, id = 0;
    uint32_t data_type = 0;
    char kind = 0;
    std::string value;
    // Reading kind as one character splits the marker from what follows it: "#65537" gives '#' and
    // "65537". A lone "x" leaves value empty, which stands for an entry without octets.
    std::istringstream(text) >> type >> id >> data_type >> kind >> value;
    if (kind == '#') {
      EXPECT_OK(Z_EITEMS_add(list.get(), type, id, data_type, nullptr, std::stoul(value), 0));
    } else {
      // Only data type 2 is stripped, and only of one octet: "x0080" is stored as 80. "x00" ends
      // up empty and is passed as null with length 0, the same shape as the number 0.
      const Data bytes = from_hex(data_type == 2 && value.starts_with("00") ? value.substr(2) : value);
      // The octets live only until the end of this iteration, so the list has to take its own
      // copy.
      EXPECT_OK(Z_EITEMS_add(list.get(), type, id, data_type, bytes.empty() ? nullptr : bytes.data(), size32(bytes),
                             Z_EITEMS_COPY));
    }
  }
  return list;
}

// Gives a copy, so the result can outlive the list. Meant for entries that have octets: one that
// holds a number has null data and a length that measures nothing. A missing entry fails the test
// and gives an empty result.
Data field(const List& list, int32_t type, int32_t id) {
  Z_EITEM* entry = nullptr;
  EXPECT_OK(Z_EITEMS_find_Z_EITEM(list.get(), type, id, nullptr, &entry, 0));
  return entry != nullptr ? Data(entry->data, entry->data + entry->length) : Data{};
}

// The default list is a temporary that lives until the call has returned, which is enough for
// callers that want only the status.
Z_STATUS decode(PK_DECODER* decoder, const Data& in, const List& list = List(Z_EITEMS_new())) {
  return decoder(list.get(), in.data(), size32(in), nullptr);
}

// Encodes in two passes: with no output the encoder only reports the length, then it writes into a
// buffer of just that size. The last check makes sure that both passes agree on the length.
Data encode(PK_ENCODER* encoder, const List& list) {
  uint32_t length = 0;
  EXPECT_OK(encoder(list.get(), nullptr, &length, 0));
  Data out(length);
  EXPECT_OK(encoder(list.get(), out.data(), &length, size32(out)));
  EXPECT_EQ(length, out.size());
  return out;
}

// Answers the fields, which no longer need the input.
List round_trip(const std::string& format, const Data& der) {
  List list(Z_EITEMS_new());
  EXPECT_OK(decode(kDecoders.at(format), der, list)) << format;
  EXPECT_EQ(to_hex(encode(kEncoders.at(format), list)), to_hex(der)) << format;
  // Callers pass temporaries, such as the result of foreign(), which are gone by the next
  // statement, while the list is still read there.
  EXPECT_OK(Z_EITEMS_compact(list.get(), 0));
  // The cuts run from empty input to one octet short. They decode into the list that is returned,
  // so a failed run must not disturb the fields that callers look up afterwards.
  for (uint32_t cut = 0; cut < der.size(); ++cut) {
    EXPECT_EQ(kDecoders.at(format)(list.get(), der.data(), cut, nullptr), Z_ERR_FAILED) << format << " cut at " << cut;
  }
  return list;
}

Data foreign(const std::string& name) { return read_file(debian_vectors("asymmetric/" + name + ".der")); }

using Formats = ApiTest;

TEST_F(Formats, DecodersFindTheSameFieldsInBothFormsAndRefuseEveryTruncation) {
  std::set<std::string> seen;
  for (const Case& c : fixtures("decoder")) {
    SCOPED_TRACE(c.where);
    // insert() points at the name whether or not it was new, so one expression both records the
    // name and looks it up.
    PK_DECODER* const decoder = kDecoders.at(*seen.insert(c.text("decoder")).first);
    // The same value is given once with definite and once with indefinite lengths, and both must
    // yield the same entries and be consumed to the last octet.
    for (const Data& in : {c.bytes("der"), c.bytes("indefinite")}) {
      const List list(Z_EITEMS_new());
      uint32_t used = 0;
      ASSERT_OK(decoder(list.get(), in.data(), size32(in), &used));
      EXPECT_EQ(used, in.size());
      EXPECT_EQ(entries_of(list), entries_of(c));
      // Each prefix is copied into a buffer of its own size, so the octets after the cut are not
      // there for a decoder that reads too far.
      for (auto cut = in.begin(); cut != in.end(); ++cut) ASSERT_NE(decode(decoder, Data(in.begin(), cut)), Z_OK);
    }
  }
  // Each name in seen was found in the map, so equal sizes mean that no decoder went without a
  // case.
  EXPECT_EQ(seen.size(), kDecoders.size());
}

TEST_F(Formats, EncodersWriteDerOrNothing) {
  std::set<std::string> seen;
  for (const Case& c : fixtures("encoder")) {
    SCOPED_TRACE(c.where);
    PK_ENCODER* const encoder = kEncoders.at(*seen.insert(c.text("encoder")).first);
    const List list = list_of(entries_of(c));
    EXPECT_EQ(to_hex(encode(encoder, list)), c.text("der"));
    // One octet too few: the encoder must refuse, still report the full length, and leave the
    // buffer as the zeros it started with. This needs a der field that is not empty, or the size
    // would wrap round.
    Data small(c.bytes("der").size() - 1);
    uint32_t length = 0;
    EXPECT_EQ(encoder(list.get(), small.data(), &length, size32(small)), Z_ERR_FAILED);
    EXPECT_EQ(length, small.size() + 1);
    EXPECT_EQ(small, Data(small.size()));
  }
  EXPECT_EQ(seen.size(), kEncoders.size());
}

TEST_F(Formats, ForeignRsaAndDsaKeysComeBackByteForByte) {
  round_trip("rsa_private_key", foreign("DER_Serialization/testrsa"));
  round_trip("rsa_public_key", foreign("public/PKCS1/rsa.pub"));
  round_trip("dsa_private_key", foreign("DER_Serialization/dsa.3072"));
  round_trip("pkcs8_enc_private_key", foreign("DER_Serialization/enc2-rsa-pkcs8"));

  List outer = round_trip("pkcs8_private_key", foreign("DER_Serialization/unenc-rsa-pkcs8"));
  // The key inside the PKCS #8 wrapper is itself a complete RSA private key. Its list stays valid
  // when outer is replaced below, because field() copies and round_trip() makes the fields
  // independent of their input.
  const List private_key = round_trip("rsa_private_key", field(outer, PK_PKCS8, PK_PKCS8_PRIVATE_KEY));
  outer = round_trip("public_key_info", foreign("DER_Serialization/unenc-rsa-pkcs8.pub"));
  // The public key encoder finds what it needs among the private key's fields, so the private file
  // must reproduce the key held in the public one.
  EXPECT_EQ(encode(PK_encode_rsa_public_key, private_key), field(outer, PK_KEY_INFO, PK_KEY_INFO_PUBLIC_KEY));

  outer = round_trip("pkcs8_private_key", foreign("DER_Serialization/unenc-dsa-pkcs8"));
  const List parameters = round_trip("dsa_parameters", field(outer, PK_PKCS8, PK_PKCS8_PARAMETERS));
  outer = round_trip("public_key_info", foreign("DER_Serialization/unenc-dsa-pkcs8.pub"));
  // The DSA parameters of the private file, written by the encoder for this position, must equal
  // those in the public file.
  EXPECT_EQ(encode(PK_encode_dsa_pkcs8_params, parameters), field(outer, PK_KEY_INFO, PK_KEY_INFO_PARAMETERS));
}

TEST_F(Formats, ForeignDhKeysHoldTheirPublishedNumbers) {
  round_trip("dh_pkcs3", foreign("DH/dhp"));
  // front() refers into a temporary vector, so the case is copied out of it.
  const Case published = read_cases(debian_vectors("asymmetric/DH/dhkey_rfc5114_2.txt")).front();
  const List domain = round_trip("dh_x509_param", foreign("DH/dhp_rfc5114_2"));
  // The published numbers are bare magnitudes. A DER INTEGER whose top bit is set gets a zero
  // octet in front so as not to read as negative, and the decoder keeps that octet in the field. Y
  // below is compared as it stands.
  EXPECT_EQ(field(domain, PK_DH, PK_DH_PRIME), Data{0} + published.bytes("P"));
  EXPECT_EQ(field(domain, PK_DH, PK_DH_BASE), Data{0} + published.bytes("G"));
  EXPECT_EQ(field(domain, PK_DH, PK_DH_ORDER), Data{0} + published.bytes("Q"));
  const List info = round_trip("public_key_info", foreign("DH/dhpub_rfc5114_2"));
  const List key = round_trip("dh_x509_public_key", field(info, PK_KEY_INFO, PK_KEY_INFO_PUBLIC_KEY));
  EXPECT_EQ(field(key, PK_DH, PK_DH_PUBLIC_VALUE), published.bytes("Y"));
}

TEST_F(Formats, DecodersSayWhatIsWrong) {
  // Eight INTEGERs of value 1, 24 octets in all. They fill an RSA private key after its version,
  // so the rows that use them differ only in the version and in what follows. 24 is also the 18 in
  // "3018", and the 1a in "301a" adds that inner header.
  const std::string eight = "020101 020101 020101 020101 020101 020101 020101 020101";
  // Hex 30 starts a SEQUENCE, and 80 as a length means that 0000 ends it. In the first row two
  // INTEGERs and a NULL fill the 8 octets and another NULL follows: both extras are ignored. "22"
  // is a constructed INTEGER and is refused for its form. Numbers must fit: 0201ff is -1, and
  // 02050100000000 is 2^32.
  const std::tuple<PK_DECODER*, std::string, int32_t> cases[] = {
      {PK_decode_rsa_public_key, "3008 020101 020101 0500 0500", Z_OK},
      {PK_decode_rsa_public_key, "3080 020101 0000", Z_ERR_NOT_FOUND},
      {PK_decode_rsa_public_key, "3106 020101 020101", Z_ERR_FAILED},
      {PK_decode_rsa_public_key, "3006 020101 820101", Z_ERR_FAILED},
      {PK_decode_rsa_public_key, "3008 020101 2203020101", Z_ERR_FAILED},
      {PK_decode_rsa_private_key, "3080 020100" + eight + "0500 0000", PK_ERR_LONG_PRIVATE_KEY},
      {PK_decode_rsa_private_key, "3080 020101" + eight + "0000", Z_ERR_NOT_FOUND},
      {PK_decode_rsa_private_key, "3080 020101" + eight + "3000 0000", Z_ERR_NOT_FOUND},
      {PK_decode_rsa_private_key, "3080 020101" + eight + "301a 3018" + eight + "0000", PK_ERR_LONG_PRIME_INFO},
      {PK_decode_rsa_private_key, "3080 02050000000000" + eight + "0000", Z_ERR_FAILED},
      {PK_decode_public_key_info, "3007 3003060100 0300", Z_ERR_BAD_DATA},
      {PK_decode_public_key_info, "300a 3003060100 2303030100", Z_ERR_FAILED},
      {PK_decode_public_key_info, "300a 30052603060100 030100", Z_ERR_FAILED},
      {PK_decode_pkcs8_private_key, "300a 020100 3003060100 0400", Z_ERR_NOT_FOUND},
      {PK_decode_pkcs8_private_key, "300e 020100 30050601000500 0400 0400", Z_ERR_FAILED},
      {PK_decode_pkcs8_private_key, "300e 020100 30050601000500 0400 8000", Z_ERR_FAILED},
      {PK_decode_pkcs8_private_key, "300e 020100 30050601000500 24020400", Z_ERR_FAILED},
      {PK_decode_attribute_value, "3100", Z_ERR_NOT_FOUND},
      {PK_decode_attribute_value, "3104 24020400", Z_ERR_FAILED},
      {PK_decode_oaep_params, "3000", Z_ERR_NOT_FOUND},
      {PK_decode_dsa_public_key, "040105", Z_ERR_FAILED},
      {PK_decode_dh_pkcs3, "3009 020101 020101 040101", Z_ERR_FAILED},
      {PK_decode_dh_pkcs3, "3009 020101 020101 0201ff", Z_ERR_FAILED},
      {PK_decode_dh_pkcs3, "300c 020101 020101 020480000000", Z_ERR_FAILED},
      {PK_decode_dh_pkcs3, "300d 020101 020101 02050100000000", Z_ERR_FAILED},
      {PK_decode_dh_x509_param, "3014 020101 020101 020101 3009 030100 0204ffffff80", Z_ERR_FAILED},
      {PK_decode_dh_x509_param, "300b 020101 020101 020101 0500", Z_ERR_FAILED},
      {PK_decode_dh_private_key, "3012 020100 020101 020101 020101 020101 040101", Z_OK},
      {PK_decode_dh_private_key, "3014 020100 020101 020101 020101 020101 2203020101", Z_ERR_FAILED},
      {PK_pkcs8_test_for_enc, "3003 020100", Z_OK},
      {PK_pkcs8_test_for_enc, "3002 3000", Z_ERR_FAILED},
      {PK_pkcs8_test_for_enc, "3000", Z_ERR_NOT_FOUND},
  };
  for (const auto& [decoder, in, status] : cases) EXPECT_EQ(decode(decoder, from_hex(in)), status) << in;
  // Null input with a length of 8 must be refused before it is read.
  EXPECT_EQ(PK_decode_rsa_public_key(nullptr, nullptr, 8, nullptr), Z_ERR_FAILED);
}

TEST_F(Formats, EncodersSayWhatIsWrong) {
  // The entries use the text form that list_of() reads. A missing field and one of the wrong shape
  // differ: without "16 17" the public key encoder answers Z_ERR_NOT_FOUND, but with it as the
  // number #65537 instead of octets, Z_ERR_BAD_DATA.
  const std::tuple<PK_ENCODER*, Entries, int32_t> cases[] = {
      {PK_encode_rsa_public_key, {"16 16 2 x01"}, Z_ERR_NOT_FOUND},
      {PK_encode_rsa_public_key, {"16 16 2 x01", "16 17 2 #65537"}, Z_ERR_BAD_DATA},
      {PK_encode_rsa_private_key, {}, Z_ERR_NOT_FOUND},
      {PK_encode_rsa_private_key, {"16 1 2 #1"}, Z_ERR_BAD_VALUE},
      {PK_encode_public_key_info, {"48 1 6 x01", "48 3 3 x01"}, Z_ERR_NOT_FOUND},
      {PK_encode_attribute, {"114 2 6 x01", "114 513 4 x01"}, Z_ERR_NOT_FOUND},
      {PK_encode_dsa_public_key, {"20 32 2 x01", "20 34 2 x01"}, Z_ERR_NOT_FOUND},
      {PK_encode_dsa_private_key, {"20 32 2 x01", "20 33 2 x01", "20 34 2 x01", "20 36 2 x01"}, PK_ERR_NO_PUBLIC_VALUE},
      {PK_encode_dsa_private_key,
       {"20 32 2 x01", "20 33 2 x01", "20 34 2 x01", "20 35 2 x01"},
       PK_ERR_NO_PRIVATE_VALUE},
      {PK_encode_dsa_pkcs8_keyfield, {}, PK_ERR_NO_KEY_FIELD},
      {PK_encode_dh_public_key, {"18 1 2 x01", "18 2 2 x01", "18 6 2 x01"}, PK_ERR_NO_PUBLIC_VALUE},
      {PK_encode_dh_private_key, {"18 1 2 x01", "18 2 2 x01", "18 6 2 x01", "18 3 2 x01"}, PK_ERR_NO_PRIVATE_VALUE},
      {PK_encode_dh_x509_param, {"18 1 2 x01", "18 2 2 x01", "18 6 2 x01", "18 8 3 x01"}, Z_ERR_NOT_FOUND},
  };
  for (const auto& [encoder, entries, status] : cases) {
    // No length pointer is passed here, and a refused encoding must leave all 64 zeros in place.
    Data out(64);
    EXPECT_EQ(encoder(list_of(entries).get(), out.data(), nullptr, size32(out)), status)
        << testing::PrintToString(entries);
    EXPECT_EQ(out, Data(64));
  }
}

TEST_F(Formats, Pkcs8IsRecognisedInBothForms) {
  const std::pair<const char*, int32_t> cases[] = {
      {"unenc-rsa-pkcs8", 1}, {"enc-rsa-pkcs8", 1}, {"testrsa", 0}, {"unenc-rsa-pkcs8.pub", 0}};
  const List list(Z_EITEMS_new());
  for (const auto& [name, verdict] : cases) {
    const Data in = foreign(std::string("DER_Serialization/") + name);
    // The answer is a verdict, 1 or 0, and not a status. Both the plain and the encrypted wrapper
    // count as PKCS #8, a bare RSA key and a public key do not.
    EXPECT_EQ(PK_pkcs8_test_for_pkcs8(list.get(), in.data(), size32(in), nullptr), verdict) << name;
  }
  // Testing the input must not leave entries in the caller's list.
  EXPECT_EQ(list->count, 0);
}

TEST_F(Formats, EndOfContentsStaysInAKeptElementOnly) {
  // The parameters hold an element of indefinite length, 308005000000. It is kept whole, so its
  // closing 0000 has to come back for the output to match.
  round_trip("public_key_info", from_hex("300e 3009 060100 308005000000 030100"));
  const List list(Z_EITEMS_new());
  // Here only the contents of each value are kept, so both give 0500 without an end. The end
  // 008100 is tag 0 with its zero length in the long form, so a fixed two octets cannot be cut
  // off.
  const Data values = from_hex("3180 3080 0500 0000 3080 0500 008100 0000");  // the second ends in three octets
  ASSERT_OK(decode(PK_decode_attribute_value, values, list));
  EXPECT_EQ(entries_of(list), (Entries{"114 512 16 x0500", "114 513 16 x0500", "114 3 2 #2"}));
}

TEST_F(Formats, NestingAMillionDeepEndsInAStatus) {
  // One million headers "30 80", each opening a level that is not closed. Code that called itself
  // for each level would run out of stack before it could answer.
  Data in(2000000, 0x80);
  for (size_t i = 0; i < in.size(); i += 2) in[i] = 0x30;
  EXPECT_EQ(decode(PK_decode_rsa_public_key, in), Z_ERR_FAILED);
}

TEST_F(Formats, EveryFailedAllocationIsReported) {
  const auto fail_each = [](const std::function<Z_STATUS()>& call) {
    // Fails the first allocation, then the second, and so on, until a run finishes without
    // reaching the chosen one. A call that allocates three times is thus run four times, and only
    // the status of the last run is returned.
    for (size_t nth = 0;; ++nth) {
      tracking::fail_allocation(nth);
      const Z_STATUS status = call();
      if (!tracking::stop_failing()) return status;
      EXPECT_TRUE(status == Z_ERR_ALLOC_FAILURE || status == Z_ERR_FAILED) << status << " at allocation " << nth;
    }
  };
  for (const Case& c : fixtures("decoder")) {
    SCOPED_TRACE(c.where);
    const Data in = c.bytes("indefinite");
    // The list is made outside fail_each() and shared by the runs, so a decoder has to succeed on
    // a list that its failed runs have already used. The encoder then works from the same entries.
    const List list(Z_EITEMS_new());
    EXPECT_OK(fail_each([&] { return decode(kDecoders.at(c.text("decoder")), in, list); }));
    if (!c.has("encoder")) continue;
    EXPECT_OK(fail_each([&] { return kEncoders.at(c.text("encoder"))(list.get(), nullptr, nullptr, 0); }));
  }
}

}  // namespace
}  // namespace velm::test
