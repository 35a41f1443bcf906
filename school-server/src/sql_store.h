// The SQL store: every query, written once for SQLite and PostgreSQL, over a small pool of
// connections (one per worker); a thread's request holds one connection throughout.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sql_connection.h"
#include "store.h"

namespace school {

// Answers the server's reads and writes for school data through SQL, using a small pool of
// connections shared by several threads. The pool is filled in the constructor. From then on a
// connection passes between free_ and the thread using it by acquire and release, while all_ keeps
// ownership throughout. Two locks divide the shared state: mutex_ for the pool, and rolesMutex_
// for the menus and tiles remembered per role. Times come in as arguments such as now, so callers
// must use one time scale across all calls.
class SqlStore final : public Store {
 public:
  // Opens `connections` connections made by `connect`; the first brings the schema up to date.
  SqlStore(const SqlConnector& connect, int connections);
  // Destroying all_ destroys the connections, so no thread may still be inside a call or hold a
  // pointer from acquire.
  ~SqlStore() override;
  // Declaring the copy operations also suppresses the implicit moves, so a store keeps one address
  // for life and its locks and lent pointers stay valid.
  SqlStore(const SqlStore&) = delete;
  SqlStore& operator=(const SqlStore&) = delete;

  // The number of the newest migration applied.
  int schemaVersion();

  // The work receives no connection, and a transaction belongs to a single connection, so store
  // calls made inside it join the transaction only by running on the one this thread already
  // holds. It also returns nothing: results leave through captures, failure through an exception.
  void asOneTransaction(const std::function<void()>& work) override;

  std::optional<std::string> meta(const std::string& key) override;
  bool empty() override;
  bool importSchool(const SchoolData& data) override;
  std::vector<std::string> demoListing() override;

  std::optional<Device> device(const std::string& uid) override;
  // Three outcomes are possible: an empty outer optional means no device, an empty inner one means
  // a device without an account, and otherwise both are present. Test the outer optional before
  // reading the pair.
  std::optional<std::pair<Device, std::optional<Account>>> identity(const std::string& uid) override;
  std::optional<Account> account(int64_t id) override;
  void touchDevice(const std::string& uid, const DeviceFacts* facts) override;
  void setPushToken(const std::string& uid, const std::string& token, int type) override;
  void setSocialImage(const std::string& uid, const std::string& address) override;
  void advancePictureTime(const std::string& uid, PictureSlot slot, int64_t now) override;
  void attachDevice(const std::string& uid, int64_t accountId) override;
  std::vector<std::string> devicesOf(int64_t accountId) override;
  int64_t createAccount(const Account& account) override;
  void updateSocialProfile(int64_t accountId, const Account& profile) override;
  std::optional<PasswordRecord> passwordRecord(const std::string& username) override;
  std::optional<SocialIdentity> socialIdentity(const std::string& provider, const std::string& externalId) override;
  std::optional<SocialIdentity> socialIdentityByToken(const std::string& provider, const std::string& token) override;
  void bindSocialIdentity(const std::string& provider, const std::string& externalId, int64_t accountId) override;
  std::vector<SocialIdentity> socialIdentities() override;
  void detachDevice(const std::string& uid) override;
  std::vector<DeviceEntry> devicesReaching(DeviceOwner by, const std::string& value) override;
  std::vector<std::string> deviceIds() override;
  std::vector<int> menu(const std::string& role) override;
  std::vector<Tile> tiles(const std::string& role) override;

  std::vector<LinkedCard> linkedCards(int64_t accountId) override;
  // Each face is lent by reference for one call of visit; copy whatever must outlast it.
  void visitCardFaces(int64_t accountId, bool thai, const std::function<void(const CardFace&)>& visit) override;
  std::optional<Card> card(const std::string& id) override;
  std::optional<Card> studentCard(const std::string& studentId) override;
  // Takes the hash and not the token, so redeemLinkCode must be given a hash made in the same way
  // or it cannot match.
  void addLinkCode(const std::string& tokenHash, const std::string& cardId, int64_t created, int64_t expires) override;
  RedeemResult redeemLinkCode(const std::string& tokenHash, const std::string& uid, int64_t accountId, int64_t now,
                              int64_t grantUntil) override;
  std::optional<int> moveMainLink(const std::string& uid, int64_t accountId, const std::string& cardId,
                                  int64_t now) override;
  std::optional<int> unlinkCard(int64_t accountId, const std::string& cardId) override;
  std::vector<Purchase> purchases(const std::string& cardId) override;
  std::vector<TopUp> topUps(const std::string& cardId) override;

  std::vector<Term> terms() override;
  std::vector<Holiday> holidays() override;
  std::vector<AttendanceRecord> attendance(const std::string& cardId) override;
  bool recordArrival(const std::string& cardId, int day, int second, bool late) override;
  std::vector<Arrival> arrivals(int day) override;

  std::vector<HabitType> searchHabits(const std::string& text, int category) override;
  std::optional<HabitType> habitType(int id) override;
  std::vector<HabitRecord> habitsReceived(const std::string& studentId) override;
  std::vector<HabitRecord> habitsGiven(const std::string& staffId) override;
  // An empty optional as the result differs from an empty vector, so test it before use. The
  // notice callback may return nothing for a record that needs no push.
  std::optional<std::vector<HabitRecord>> addHabitRecords(
      const std::vector<NewHabitRecord>& records,
      const std::function<std::optional<PushNotice>(size_t i, const HabitRecord& record)>& notice,
      int64_t now) override;
  bool removeHabitRecord(int64_t tran, const std::string& giverStaffId) override;

  std::optional<Student> student(const std::string& id) override;
  std::vector<Student> searchStudents(const std::string& staffId, const std::string& text, int limit) override;
  std::vector<Student> students(int64_t classroomId) override;
  std::optional<Staff> staff(const std::string& id) override;
  std::vector<Classroom> classroomsOf(const std::string& staffId) override;
  std::optional<Classroom> classroomByKey(const std::string& key) override;
  std::optional<Classroom> classroomAt(const std::string& level, int grade, int room) override;
  void advanceClassroomPictureTime(int64_t classroomId, int64_t now) override;
  std::vector<ClassroomDay> classroomDays(int64_t classroomId, int fromDay) override;
  void setClassroomDay(const ClassroomDay& day) override;
  void clearClassroomDay(const std::string& studentId, int day) override;

  Roll roll() override;
  void putClass(const RollClass& room) override;
  void putStaff(const RollStaff& staff) override;
  void putStudent(const RollStudent& student) override;
  void putGuardian(const RollGuardian& guardian) override;
  void putTerm(const Term& term) override;
  void putHoliday(const Holiday& holiday) override;
  void putHabitType(const HabitType& habit) override;
  void setMeta(const std::string& key, const std::string& value) override;
  std::string metaOnce(const std::string& key, const std::string& value) override;
  void queueStudentPush(const std::string& studentId, const PushNotice& notice, int64_t now) override;
  void queuePush(const std::string& cardId, const PushNotice& notice, const std::string& exceptUid,
                 int64_t now) override;
  // The claimant given here must be passed again, with the message's id, to finishPush or
  // retryPush.
  std::vector<PushMessage> claimPushes(const std::string& claimant, int64_t now, int64_t until, int limit) override;
  void finishPush(int64_t id, const std::string& claimant) override;
  void retryPush(int64_t id, const std::string& claimant, int64_t due) override;
  // The uid alone could not tell a token that failed from a newer one stored since by
  // setPushToken, hence both arguments.
  void forgetPushSubscription(const std::string& uid, const std::string& token) override;
  int64_t queuedPushes() override;
  void setSchoolName(const std::string& en, const std::string& th) override;
  bool addMenusIfNone(const std::vector<SchoolData::MenuRow>& menus) override;

 private:
  class Lease;
  // The pointer is borrowed and must go back through release on every path, exceptions included.
  // In a pool of two, one forgotten release leaves a single connection for all threads, and a
  // second leaves none.
  SqlConnection* acquire();
  // Call once per acquire; returning a connection twice would let two threads use it at the same
  // time.
  void release(SqlConnection* connection);

  // Menus and tiles change only with an import; they are read on every dashboard.
  std::mutex rolesMutex_;
  // Keyed by role and guarded by rolesMutex_. A list remembered before importSchool or
  // addMenusIfNone changes the rows, even an empty one, would hide the change for as long as it
  // stays here.
  std::map<std::string, std::vector<int>> menus_;
  std::map<std::string, std::vector<Tile>> tiles_;

  // Owns the connections. Each sits behind its own pointer, so growth of the vector does not move
  // it or upset the pointers in free_.
  std::vector<std::unique_ptr<SqlConnection>> all_;
  // Connections not in use, as plain pointers into all_; with four connections and three lent out,
  // it holds one. Touch it only under mutex_.
  std::vector<SqlConnection*> free_;
  std::mutex mutex_;
  // Used with mutex_. A waiter can wake without cause or lose the connection to another thread, so
  // it must check free_ again after waking.
  std::condition_variable available_;
};

}  // namespace school
