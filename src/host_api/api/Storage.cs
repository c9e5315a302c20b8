// The prefs store, the user info record and the read-only dictionary for hot-fix code.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    // Persistent texts by key, kept in the app's private storage.
    public static class PrefsStore
    {
        // Null when the key is not stored.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetString(string key);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HasKey(string key);
        // False when the change could not be saved (it still holds until the app ends).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool SetString(string key, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool DeleteKey(string key);

        public static string GetString(string key, string fallback)
        {
            string value = GetString(key);
            return value ?? fallback;
        }
    }

    // The typed form of the server's paged answer of order records.
    public sealed class JSONParseUserInfo
    {
        public sealed class Data
        {
            public sealed class Row
            {
                public const long NULL_LOCK_ID = 111111111111111;
                public int id;
                public string orderCode;
                public int paymentType;
                public long LockId;
                public string username, mobile, address, houseNo, productCode, preparedBy, createTime;
                public int status;
                public string preparedByName, approver, approverName, approvalTime;
                public long lockId { get { return LockId; } set { LockId = value; } }
            }

            public int total, pageSize, page, records;
            public List<Row> rows;
        }

        public static string json;
        public int resultCode;
        public string errMessage;
        public Data data;

        // Throws for an answer that is not the record.
        public static JSONParseUserInfo GetUserInfo(string jsonText)
        {
            string packed = GetUserInfoPacked(jsonText);
            if (packed == null) return null;  // the answer was null
            string[] f = TextArray.Unpack(packed);
            var info = new JSONParseUserInfo { resultCode = int.Parse(f[0]), errMessage = f[1] };
            if (f[2] != "1") return info;
            info.data = new Data { total = int.Parse(f[3]), pageSize = int.Parse(f[4]), page = int.Parse(f[5]), records = int.Parse(f[6]) };
            int count = int.Parse(f[7]);
            if (count < 0) return info;
            info.data.rows = new List<Data.Row>();
            int at = 8;
            for (int i = 0; i < count; i++, at += 16)
            {
                info.data.rows.Add(new Data.Row
                {
                    id = int.Parse(f[at]), orderCode = f[at + 1], paymentType = int.Parse(f[at + 2]), LockId = long.Parse(f[at + 3]),
                    username = f[at + 4], mobile = f[at + 5], address = f[at + 6], houseNo = f[at + 7], productCode = f[at + 8],
                    preparedBy = f[at + 9], createTime = f[at + 10], status = int.Parse(f[at + 11]), preparedByName = f[at + 12],
                    approver = f[at + 13], approverName = f[at + 14], approvalTime = f[at + 15],
                });
            }
            return info;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetUserInfoPacked(string jsonText);
    }

    // A live read-only view over a dictionary owned by someone else.
    public sealed class ReadOnlyDictionary<TKey, TValue> : IDictionary<TKey, TValue>
    {
        readonly IDictionary<TKey, TValue> _dictionary;
        public ReadOnlyDictionary(IDictionary<TKey, TValue> dictionary) { _dictionary = dictionary; }

        static NotSupportedException ReadOnly() { return new NotSupportedException("This dictionary is read-only"); }

        public TValue this[TKey key] { get { return _dictionary[key]; } set { throw ReadOnly(); } }
        public ICollection<TKey> Keys { get { return _dictionary.Keys; } }
        public ICollection<TValue> Values { get { return _dictionary.Values; } }
        public int Count { get { return _dictionary.Count; } }
        public bool IsReadOnly { get { return true; } }
        public bool ContainsKey(TKey key) { return _dictionary.ContainsKey(key); }
        public bool TryGetValue(TKey key, out TValue value) { return _dictionary.TryGetValue(key, out value); }
        public bool Contains(KeyValuePair<TKey, TValue> item) { return _dictionary.Contains(item); }
        public void CopyTo(KeyValuePair<TKey, TValue>[] array, int arrayIndex) { _dictionary.CopyTo(array, arrayIndex); }
        public IEnumerator<KeyValuePair<TKey, TValue>> GetEnumerator() { return _dictionary.GetEnumerator(); }
        IEnumerator IEnumerable.GetEnumerator() { return GetEnumerator(); }
        public void Add(TKey key, TValue value) { throw ReadOnly(); }
        public void Add(KeyValuePair<TKey, TValue> item) { throw ReadOnly(); }
        public bool Remove(TKey key) { throw ReadOnly(); }
        public bool Remove(KeyValuePair<TKey, TValue> item) { throw ReadOnly(); }
        public void Clear() { throw ReadOnly(); }
    }
}
